#include "FileAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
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

bool SameOwnerAndMode(const struct stat& a, const struct stat& b) {
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid &&
           (a.st_mode & 07777) == (b.st_mode & 07777);
}

}  // namespace

// Owner first (changing it clears set-id bits and capabilities), then the attributes (the
// access control list needs the owner's right to set it), then the permission bits, which also
// set the list's mask to what the original shows.
int CarryOverAttributes(int original, const struct stat& info, int copy) {
    struct stat own {};
    if (::fstat(copy, &own) != 0) {
        return errno;
    }
    if ((own.st_uid != info.st_uid || own.st_gid != info.st_gid) &&
        ::fchown(copy, info.st_uid, info.st_gid) != 0) {
        return errno;
    }
    if (const int error = CopyExtendedAttributes(original, copy); error != 0) {
        return error;
    }
    if (::fchmod(copy, info.st_mode & 07777) != 0 || ::fstat(copy, &own) != 0) {
        return errno;
    }
    // The system may quietly drop what it does not permit (a set-group-ID bit for a group the
    // process is not in).
    return SameOwnerAndMode(own, info) ? 0 : EPERM;
}

bool IsRefusal(int error) {
    return error == EPERM || error == EACCES || error == EROFS || error == ENOTSUP;
}

}  // namespace trov
