// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "FileOutput.h"

#include <sys/resource.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "SavePrimitives.h"

namespace trov {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until the descriptor takes bytes again; false once the deadline has passed.
bool WaitUntilWritable(int descriptor, Clock::time_point deadline) {
    pollfd entry{descriptor, POLLOUT, 0};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0;
    }
}

}  // namespace

int WriteAll(int descriptor, std::string_view bytes) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kDeviceWriteLimitMs);
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            if (!WaitUntilWritable(descriptor, deadline)) {
                return ETIMEDOUT;
            }
        } else {
            return written < 0 ? errno : EIO;
        }
    }
    return 0;
}

bool FileSizeLimitAllows(std::size_t size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return true;
    }
    return size <= limit.rlim_cur;
}

// The signals are held back in this thread only; one that the save raised is pending for the
// thread (or the process) once it returns, and is taken back then, unless it was pending
// before the save began.
SaveScope::SaveScope() {
    sigemptyset(&held_);
    sigaddset(&held_, SIGPIPE);
    sigaddset(&held_, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &held_, &saved_);
    sigemptyset(&pendingBefore_);
    sigpending(&pendingBefore_);
}

SaveScope::~SaveScope() {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        if (sigismember(&pending, signal) == 1 && sigismember(&pendingBefore_, signal) != 1) {
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, signal);
            const timespec noWait{};
            while (sigtimedwait(&one, nullptr, &noWait) < 0 && errno == EINTR) {
            }
        }
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

StepResult CheckSizeLimit(std::size_t size) {
    return FileSizeLimitAllows(size) ? StepResult::Ok() : StepResult::WriteFailure(EFBIG);
}

StepResult Synced(int file) {
    return ::fsync(file) == 0 ? StepResult::Ok() : StepResult::WriteFailure(errno);
}

}  // namespace trov
