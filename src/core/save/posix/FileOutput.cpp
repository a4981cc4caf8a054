// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "FileOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

namespace trov {
namespace {

// Holds SIGPIPE back in the calling thread for its lifetime. A SIGPIPE that the writes raised
// is taken back before the old signal mask returns, so neither the default action (ending the
// process) nor a handler sees it; one that was already pending is left alone.
class SigpipeHeldBack {
public:
    SigpipeHeldBack() {
        sigemptyset(&pipeOnly_);
        sigaddset(&pipeOnly_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeOnly_, &savedMask_);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    SigpipeHeldBack(const SigpipeHeldBack&) = delete;
    SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;
    ~SigpipeHeldBack() {
        if (raised_ && !wasPending_) {
            const timespec noWait{};
            int taken;
            do {
                taken = sigtimedwait(&pipeOnly_, nullptr, &noWait);
            } while (taken < 0 && errno == EINTR);
        }
        pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
    }

    void NoteBrokenPipe() { raised_ = true; }

private:
    sigset_t pipeOnly_;
    sigset_t savedMask_;
    bool wasPending_ = false;
    bool raised_ = false;
};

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
    SigpipeHeldBack heldBack;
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
            const int error = written < 0 ? errno : EIO;
            if (error == EPIPE) {
                heldBack.NoteBrokenPipe();
            }
            return error;
        }
    }
    return 0;
}

}  // namespace trov
