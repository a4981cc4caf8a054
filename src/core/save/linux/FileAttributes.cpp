// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "FileAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace trov {
namespace {

constexpr int kAttempts = 5;  // a value that grows between asking its size and reading it

// The names of the file's extended attributes; none where the file system keeps none.
int ListNames(int file, std::vector<std::string>& names) {
    names.clear();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const ssize_t size = ::flistxattr(file, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP ? 0 : errno;
        }
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(file, list.data(), list.size());
        if (got < 0 && errno == ERANGE) {
            continue;
        }
        if (got < 0) {
            return errno;
        }
        list.resize(static_cast<std::size_t>(got));
        for (std::size_t start = 0; start < list.size();) {
            const std::size_t end = list.find('\0', start);
            names.push_back(list.substr(start, end - start));
            start = end == std::string::npos ? list.size() : end + 1;
        }
        return 0;
    }
    return ERANGE;
}

int ReadValue(int file, const std::string& name, std::string& value) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const ssize_t size = ::fgetxattr(file, name.c_str(), nullptr, 0);
        if (size < 0) {
            return errno;
        }
        value.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(file, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE) {
            return errno;
        }
    }
    return ERANGE;
}

// Makes the copy's extended attributes those of the original: inherited ones that the
// original lacks (a folder's default ACL) are removed, the original's are set.
int CopyExtendedAttributes(int original, int copy) {
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (const int error = ListNames(original, wanted); error != 0) {
        return error;
    }
    if (const int error = ListNames(copy, present); error != 0) {
        return error;
    }
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(copy, name.c_str()) != 0 && errno != ENODATA) {
            return errno;
        }
    }
    for (const std::string& name : wanted) {
        std::string value;
        const int error = ReadValue(original, name, value);
        if (error == ENODATA) {
            continue;  // removed meanwhile
        }
        if (error != 0) {
            return error;
        }
        if (::fsetxattr(copy, name.c_str(), value.data(), value.size(), 0) != 0) {
            return errno;
        }
    }
    return 0;
}

constexpr const char* kCapability = "security.capability";

// Whether the copy's owner and mode are those of the original, but for a set-group-ID bit the
// system dropped.
bool SameOwnerAndMode(const struct stat& copy, const struct stat& original) {
    const mode_t dropped = (original.st_mode & ~copy.st_mode) & 07777;
    return copy.st_uid == original.st_uid && copy.st_gid == original.st_gid &&
           (copy.st_mode & 07777 & ~original.st_mode) == 0 && (dropped & ~S_ISGID) == 0;
}

}  // namespace

// Owner first (changing it clears set-ID bits and capabilities), then the attributes (the
// access control list needs the owner's right to set it), then the permission bits, which also
// set the list's mask to what the original shows. Calls whose values already match are left
// out, so that a file system that cannot change them (fixed modes) is no hindrance.
StepResult CarryOverAttributes(int original, const struct stat& info, int copy) {
    struct stat own {};
    if (::fstat(copy, &own) != 0) {
        return StepResult::CreateFailure(errno);
    }
    if ((own.st_uid != info.st_uid || own.st_gid != info.st_gid) &&
        ::fchown(copy, info.st_uid, info.st_gid) != 0) {
        return StepResult::CreateFailure(errno);
    }
    if (const int error = CopyExtendedAttributes(original, copy); error != 0) {
        return StepResult::CreateFailure(error);
    }
    if (::fstat(copy, &own) != 0) {
        return StepResult::CreateFailure(errno);
    }
    if ((own.st_mode & 07777) != (info.st_mode & 07777) &&
        (::fchmod(copy, info.st_mode & 07777) != 0 || ::fstat(copy, &own) != 0)) {
        return StepResult::CreateFailure(errno);
    }
    return SameOwnerAndMode(own, info) ? StepResult::Ok() : StepResult::CreateFailure(EPERM);
}

PrivilegesKeeper::PrivilegesKeeper(int file, const struct stat& info)
    : file_(file), mode_(info.st_mode & 07777) {
    std::string value;
    hasCapability_ = ReadValue(file, kCapability, value) == 0;
    capability_ = std::move(value);
}

void PrivilegesKeeper::PutBack() const {
    if ((mode_ & (S_ISUID | S_ISGID)) != 0) {
        [[maybe_unused]] const int kept = ::fchmod(file_, mode_);
    }
    if (hasCapability_) {
        [[maybe_unused]] const int kept =
            ::fsetxattr(file_, kCapability, capability_.data(), capability_.size(), 0);
    }
}

}  // namespace trov
