// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "TemporaryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace trov {
namespace {

constexpr std::size_t kMaxNameBytes = 255;

// The longest start of `text` that fits `limit` bytes and ends on a character boundary.
std::string_view CutOnCharacter(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

// Whether an unnamed file can be given a name later: through its /proc entry, which needs no
// privilege, or by its descriptor alone, which only a privileged process may do.
bool UnnamedFilesCanBeNamed() {
    return ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0;
}

// Whether the file system (or the kernel) makes no unnamed files.
bool UnnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Renames `from` to `to` in the folder only where no file is named `to` yet. Returns 0 or the
// errno.
int MoveToFreeName(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without that kind of rename: look first.
    if (::faccessat(folder, to.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string HiddenName(std::string_view target, std::string_view purpose) {
    const std::size_t room = kMaxNameBytes - 2 - purpose.size();
    return "." + std::string(CutOnCharacter(target, room)) + "." + std::string(purpose);
}

TemporaryFile::TemporaryFile(int folder, std::string hiddenName, mode_t mode)
    : folder_(folder), hiddenName_(std::move(hiddenName)) {
    if (UnnamedFilesCanBeNamed()) {
        file_.Reset(::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
        if (file_.IsOpen()) {
            return;
        }
        if (!UnnamedUnsupported(errno)) {
            created_ = StepResult::CreateFailure(errno);
            return;
        }
    }
    CreateNamed(mode);
}

TemporaryFile::~TemporaryFile() {
    if (!kept_) {
        Remove();
    }
}

// Makes the file under its hidden name; one left there by an earlier save goes first.
void TemporaryFile::CreateNamed(mode_t mode) {
    constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    file_.Reset(::openat(folder_, hiddenName_.c_str(), kFlags, mode));
    if (!file_.IsOpen() && errno == EEXIST && ::unlinkat(folder_, hiddenName_.c_str(), 0) == 0) {
        file_.Reset(::openat(folder_, hiddenName_.c_str(), kFlags, mode));
    }
    named_ = file_.IsOpen();
    created_ = named_ ? StepResult::Ok() : StepResult::CreateFailure(errno);
}

// Links the unnamed file into the folder: through its /proc entry, or, without /proc, by its
// descriptor. Returns 0 or the errno.
int TemporaryFile::LinkUnnamed(const std::string& name) const {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
    if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    if (errno != ENOENT) {
        return errno;
    }
    return ::linkat(file_.Get(), "", folder_, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

int TemporaryFile::GiveHiddenName() {
    if (named_) {
        return 0;
    }
    int error = LinkUnnamed(hiddenName_);
    if (error == EEXIST && ::unlinkat(folder_, hiddenName_.c_str(), 0) == 0) {
        error = LinkUnnamed(hiddenName_);
    }
    named_ = error == 0;
    return error;
}

StepResult TemporaryFile::LinkAs(const std::string& name) {
    if (!named_) {
        const int error = LinkUnnamed(name);
        return error == 0 ? StepResult::Ok() : StepResult::CreateFailure(error);
    }
    if (const int error = MoveToFreeName(folder_, hiddenName_, name); error != 0) {
        return StepResult::CreateFailure(error);
    }
    named_ = false;
    return StepResult::Ok();
}

StepResult TemporaryFile::Replace(const std::string& name) {
    if (const int error = GiveHiddenName(); error != 0) {
        return StepResult::WriteFailure(error);
    }
    if (::renameat(folder_, hiddenName_.c_str(), folder_, name.c_str()) != 0) {
        return StepResult::WriteFailure(errno);
    }
    named_ = false;
    return StepResult::Ok();
}

StepResult TemporaryFile::KeepUnderHiddenName() {
    if (const int error = GiveHiddenName(); error != 0) {
        return StepResult::CreateFailure(error);
    }
    return StepResult::Ok();
}

void TemporaryFile::Remove() {
    if (named_) {
        ::unlinkat(folder_, hiddenName_.c_str(), 0);
        named_ = false;
    }
}

}  // namespace trov
