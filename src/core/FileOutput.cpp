#include "FileOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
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

// Waits until the descriptor takes bytes again; false after kStalledWriteTimeoutMs.
bool WaitUntilWritable(int descriptor) {
    pollfd entry{descriptor, POLLOUT, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, kStalledWriteTimeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0;
    }
}

}  // namespace

bool WriteAll(int descriptor, std::string_view bytes) {
    SigpipeHeldBack heldBack;
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN && WaitUntilWritable(descriptor)) {
            continue;
        } else {
            if (written < 0 && errno == EPIPE) {
                heldBack.NoteBrokenPipe();
            }
            return false;
        }
    }
    return true;
}

bool FileSizeLimitAllows(std::size_t size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return true;
    }
    return size <= limit.rlim_cur;
}

bool ReserveSpace(int file, const struct stat& before, std::size_t size) {
    if (size == 0) {
        return true;
    }
    const auto length = static_cast<off_t>(size);
    int result;
    do {
        result = ::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, length);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        return true;
    }
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
        // No room (ENOSPC, EDQUOT) or an I/O error. A partial reservation past the end is given
        // back; the content is not touched either way.
        struct stat now {};
        if (::fstat(file, &now) == 0 && now.st_blocks > before.st_blocks) {
            // Cutting at the old size drops only blocks past the end; should it fail, they stay
            // allocated and unused, and the save fails all the same.
            [[maybe_unused]] const int cut = ::ftruncate(file, before.st_size);
        }
        return false;
    }
    // The file system cannot reserve. Overwriting blocks the file already owns needs no more
    // space; what it needs beyond them must be free now.
    const auto owned = static_cast<unsigned long long>(before.st_blocks) * 512;
    if (size <= owned) {
        return true;
    }
    struct statvfs room {};
    return ::fstatvfs(file, &room) == 0 &&
           size - owned <= static_cast<unsigned long long>(room.f_bavail) * room.f_frsize;
}

}  // namespace trov
