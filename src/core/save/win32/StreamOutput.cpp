// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Writing to a pipe or a device, whose reader may take the bytes slowly or not at all: the save
// gives up after a few seconds in all, so that the window is not frozen for longer.
#include "SavePrimitives.h"

namespace trov {
namespace {

// How long writing to a pipe or device may take in all.
constexpr DWORD kStreamWriteLimitMs = 4000;
// How often a call that is still waiting after the limit is cancelled again.
constexpr DWORD kCancelAgainMs = 20;

// Cancels the blocking calls of the thread that made it once the limit has passed, and again
// while that thread still writes, until it is destroyed. Where the system gives no second
// thread, nothing is cancelled.
class Watchdog {
public:
    Watchdog()
        : writer_(::OpenThread(THREAD_TERMINATE, FALSE, ::GetCurrentThreadId())),
          stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        if (writer_ != nullptr && stop_ != nullptr) {
            watcher_ = ::CreateThread(nullptr, 0, &Watchdog::Watch, this, 0, nullptr);
        }
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        if (watcher_ != nullptr) {
            ::SetEvent(stop_);
            ::WaitForSingleObject(watcher_, INFINITE);
            ::CloseHandle(watcher_);
        }
        for (const HANDLE handle : {writer_, stop_}) {
            if (handle != nullptr) {
                ::CloseHandle(handle);
            }
        }
    }

private:
    static DWORD WINAPI Watch(void* self) {
        const auto* watchdog = static_cast<const Watchdog*>(self);
        DWORD wait = kStreamWriteLimitMs;
        while (::WaitForSingleObject(watchdog->stop_, wait) == WAIT_TIMEOUT) {
            ::CancelSynchronousIo(watchdog->writer_);
            wait = kCancelAgainMs;
        }
        return 0;
    }

    HANDLE writer_;
    HANDLE stop_;
    HANDLE watcher_ = nullptr;
};

}  // namespace

StepResult WriteStream(Target& target, std::string_view bytes) {
    DWORD error = 0;
    {
        const Watchdog watchdog;
        error = WriteAllTo(target.file.Get(), bytes);
    }
    if (error != 0) {
        return StepResult::WriteFailure(error);
    }
    return target.file.Close() ? StepResult::Ok() : StepResult::WriteFailure(::GetLastError());
}

}  // namespace trov
