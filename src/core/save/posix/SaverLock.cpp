// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The lock that saves of one file take turns with. It is not a lock on the file itself: any
// user who may read a file may lock it, and so could stop its owner's saves. It is a byte of a
// lock file that only the saving user can reach.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "SavePrimitives.h"

namespace trov {
namespace {

// How long a save waits for another save of the same file to end.
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockPoll = std::chrono::milliseconds(10);
constexpr char kLockName[] = "trov-save.lock";

// Whether an open folder or file is the user's alone: owned by the user, and nobody else may
// change what is in it.
bool OnlyTheUsers(int descriptor, bool folder) {
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
           (folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode));
}

FileDescriptor OpenFolder(const std::string& path) {
    FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.IsOpen() && !OnlyTheUsers(folder.Get(), true)) {
        folder.Reset();
    }
    return folder;
}

// The user's private folder for the lock: the session's run-time folder, or one made for the
// user in /tmp (a name taken there by someone else is never used).
FileDescriptor OpenPrivateFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime[0] == '/') {
        if (FileDescriptor folder = OpenFolder(runtime); folder.IsOpen()) {
            return folder;
        }
    }
    const std::string own = "/tmp/trov-" + std::to_string(::geteuid());
    ::mkdir(own.c_str(), 0700);
    return OpenFolder(own);
}

FileDescriptor OpenLockFile() {
    const FileDescriptor folder = OpenPrivateFolder();
    if (!folder.IsOpen()) {
        return FileDescriptor();
    }
    FileDescriptor file(::openat(folder.Get(), kLockName,
                                 O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    if (file.IsOpen() && !OnlyTheUsers(file.Get(), false)) {
        file.Reset();
    }
    return file;
}

// The byte that stands for the file: its device and inode, mixed, within what an offset holds.
off_t ByteOf(const struct stat& info) {
    std::uint64_t value = static_cast<std::uint64_t>(info.st_dev) * 0x9E3779B97F4A7C15ull;
    value ^= static_cast<std::uint64_t>(info.st_ino) + 0x632BE59BD9B4E019ull + (value << 6);
    value ^= value >> 29;
    return static_cast<off_t>(value & 0x3FFFFFFFFFFFFFFFull);
}

}  // namespace

StepResult SaverLock::Take(const Target& target) {
    errno = 0;
    file_ = OpenLockFile();
    if (!file_.IsOpen()) {
        // Nowhere to keep a lock: the save goes on without one.
        return LackOfResources(errno) ? StepResult::CreateFailure(errno) : StepResult::Ok();
    }
    struct flock byte {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = ByteOf(target.info);
    byte.l_len = 1;
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (::fcntl(file_.Get(), F_OFD_SETLK, &byte) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EACCES) {
            file_.Reset();
            return StepResult::Ok();  // a system that keeps no such locks
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return StepResult::CreateFailure(EWOULDBLOCK);
        }
        std::this_thread::sleep_for(kLockPoll);
    }
    return StepResult::Ok();
}

}  // namespace trov
