// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The turns that the user's saves take. The lock is not one on the file itself: any user who may
// read a file may lock it, and so could stop its owner's saves. It is a byte of a lock file that
// only the saving user can reach.
#include "Turn.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace trov {
namespace {

// How long a save waits for another save's turn to end.
constexpr auto kTurnWait = std::chrono::seconds(3);
constexpr auto kTurnPoll = std::chrono::milliseconds(10);
constexpr char kLockName[] = "trov-save.lock";

// Whether an open folder or file is the user's alone: owned by the user, and nobody else may
// change what is in it.
bool OnlyTheUsers(int descriptor, bool folder) {
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
           (folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode));
}

// Whether a failure to open or make a folder means that it is not there for the user (missing,
// not a folder, a link, not reachable, on a read-only system) rather than a lack of resources.
bool NotThere(int error) {
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == EACCES ||
           error == EPERM || error == EROFS;
}

// The folder at `path` where it is the user's alone; an empty descriptor where it is not there
// or someone else's; CreateFailed where it could not be opened for want of resources.
StepResult OpenOwnFolder(const std::string& path, FileDescriptor& folder) {
    folder.Reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.IsOpen()) {
        return NotThere(errno) ? StepResult::Ok() : StepResult::CreateFailure(errno);
    }
    if (!OnlyTheUsers(folder.Get(), true)) {
        folder.Reset();
    }
    return StepResult::Ok();
}

// The user's number outside a user namespace of the process's own (one level up, as
// /proc/self/uid_map tells it), so that saves of the user inside and outside it meet in one
// folder; the number as the process sees it where there is no such map.
std::string UserNumber() {
    const uid_t user = ::geteuid();
    const FileDescriptor map(::open("/proc/self/uid_map", O_RDONLY | O_CLOEXEC));
    char text[4096];
    const ssize_t got = map.IsOpen() ? ::read(map.Get(), text, sizeof text - 1) : -1;
    if (got <= 0) {
        return std::to_string(user);
    }
    text[got] = '\0';
    unsigned long inside = 0;
    unsigned long outside = 0;
    unsigned long count = 0;
    int used = 0;
    for (const char* line = text;
         std::sscanf(line, "%lu %lu %lu%n", &inside, &outside, &count, &used) == 3; line += used) {
        if (user >= inside && user - inside < count) {
            return std::to_string(outside + (user - inside));
        }
    }
    return std::to_string(user);
}

// The user's private folder for the lock. The session's run-time folder is told by the
// environment, which not every process of the user has (a job started by cron, a program run
// through su), so the same folder is also looked for by the user's number; the last resort is a
// folder made for the user in /tmp, which someone else may have taken first: it is then never
// used.
StepResult OpenPrivateFolder(FileDescriptor& folder) {
    const std::string user = UserNumber();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        if (StepResult opened = OpenOwnFolder(runtime, folder);
            opened.Failed() || folder.IsOpen()) {
            return opened;
        }
    }
    if (StepResult opened = OpenOwnFolder("/run/user/" + user, folder);
        opened.Failed() || folder.IsOpen()) {
        return opened;
    }
    const std::string own = "/tmp/trov-" + user;
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST && !NotThere(errno)) {
        return StepResult::CreateFailure(errno);  // no room for it
    }
    if (StepResult opened = OpenOwnFolder(own, folder); opened.Failed() || folder.IsOpen()) {
        return opened;
    }
    return StepResult::Refusal(kNoTurnsError);
}

StepResult OpenLockFile(FileDescriptor& file) {
    FileDescriptor folder;
    if (StepResult found = OpenPrivateFolder(folder); found.Failed()) {
        return found;
    }
    file.Reset(::openat(folder.Get(), kLockName,
                        O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    if (!file.IsOpen()) {
        return StepResult::CreateFailure(errno);
    }
    if (!OnlyTheUsers(file.Get(), false)) {
        file.Reset();
        return StepResult::CreateFailure(EPERM);
    }
    return StepResult::Ok();
}

// The byte that stands for the file: its device and inode, mixed, within what an offset holds.
off_t ByteOf(const struct stat& info) {
    std::uint64_t value = static_cast<std::uint64_t>(info.st_dev) * 0x9E3779B97F4A7C15ull;
    value ^= static_cast<std::uint64_t>(info.st_ino) + 0x632BE59BD9B4E019ull + (value << 6);
    value ^= value >> 29;
    return static_cast<off_t>(value & 0x3FFFFFFFFFFFFFFFull);
}

}  // namespace

std::string NoTurnsDescription() {
    const std::string user = UserNumber();
    return "No folder of the user's own can hold the lock that saves take turns with "
           "(XDG_RUNTIME_DIR is not the user's, and /tmp/trov-" +
           user + " belongs to someone else)";
}

StepResult Turn::Take(const struct stat& of, bool wait) {
    if (StepResult opened = OpenLockFile(file_); opened.Failed()) {
        return opened;
    }
    struct flock byte {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = ByteOf(of);
    byte.l_len = 1;
    const auto deadline = std::chrono::steady_clock::now() + kTurnWait;
    while (::fcntl(file_.Get(), F_OFD_SETLK, &byte) != 0) {
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if ((error != EAGAIN && error != EACCES) || !wait ||
            std::chrono::steady_clock::now() >= deadline) {
            file_.Reset();
            return StepResult::CreateFailure(error == EACCES ? EWOULDBLOCK : error);
        }
        std::this_thread::sleep_for(kTurnPoll);
    }
    return StepResult::Ok();
}

}  // namespace trov
