// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Opening what the path names, finding where it is named, and the texts of the create error.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "FileOutput.h"
#include "SavePrimitives.h"

namespace trov {
namespace {

// As many links as the system follows in one path.
constexpr int kMaxLinks = 40;

// The folder part of a path, for a link's relative target.
std::string FolderPart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the path's last part reaches its file through the link of an open descriptor
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or a link leading to one): such a path names the
// open file itself, whatever name that file has. Only the links are read here; the file is
// opened by the system's resolution as any other. Returns 1 for yes, 0 for no, or -errno where
// the links could not be read for want of resources.
int ReachesThroughDescriptor(std::string path) {
    for (int link = 0; link <= kMaxLinks; ++link) {
        const FileDescriptor name(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!name.IsOpen()) {
            return LackOfResources(errno) ? -errno : 0;
        }
        struct stat info {};
        struct statfs system {};
        if (::fstat(name.Get(), &info) != 0 || !S_ISLNK(info.st_mode) ||
            ::fstatfs(name.Get(), &system) != 0) {
            return 0;
        }
        if (system.f_type == PROC_SUPER_MAGIC) {
            return 1;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(name.Get(), "", target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            return 0;
        }
        target.resize(static_cast<std::size_t>(length));
        path = target[0] == '/' ? target : FolderPart(path) + "/" + target;
    }
    return 0;
}

// Whether the path, links followed, names nothing yet.
bool LeadsNowhere(const std::string& path) {
    const FileDescriptor file(::open(path.c_str(), O_PATH | O_CLOEXEC));
    return !file.IsOpen() && errno == ENOENT;
}

// Whether the file was made just now by the opening: empty, and the user's own.
bool MadeJustNow(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_size == 0 && info.st_uid == ::geteuid();
}

// What FindPlace saw: the place goes with Here alone.
Step<FoundPlace> Seen(Found found, Place place = Place()) {
    return Step<FoundPlace>::Ok(FoundPlace{found, std::move(place)});
}

}  // namespace

TargetKind Target::Kind() const {
    if (!file.IsOpen()) {
        return TargetKind::Missing;
    }
    return S_ISREG(info.st_mode) ? TargetKind::Regular : TargetKind::Stream;
}

// Opens the file with the flags of an ordinary open for writing, so that the system applies
// its own rules to links and to files planted in shared folders, and refuses what it would
// refuse any program; but without truncating, as the old content must stay until the new one
// is complete. Non-blocking, so that a pipe without a reader cannot hang. A path that names
// nothing is left for a new file; a link that leads nowhere makes its file, as it would for
// any program, and the save removes it again should it fail.
Step<Target> OpenTarget(const std::string& path) {
    Target target;
    {
        const FileDescriptor name(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!name.IsOpen()) {
            return errno == ENOENT ? Step<Target>::Ok(Target())
                                   : Step<Target>::Failure(StepResult::CreateFailure(errno));
        }
        if (::fstat(name.Get(), &target.info) != 0) {
            return Step<Target>::Failure(StepResult::CreateFailure(errno));
        }
        target.lastPartIsLink = S_ISLNK(target.info.st_mode);
    }
    // A link that leads nowhere yet: the opening makes its file.
    const bool leadsNowhere = target.lastPartIsLink && LeadsNowhere(path);
    target.file.Reset(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    target.created = leadsNowhere && target.file.IsOpen();
    if (!target.file.IsOpen() || ::fstat(target.file.Get(), &target.info) != 0) {
        return Step<Target>::Failure(StepResult::CreateFailure(errno));
    }
    target.created = target.created && MadeJustNow(target.info);
    const int throughDescriptor = target.lastPartIsLink ? ReachesThroughDescriptor(path) : 0;
    if (throughDescriptor < 0) {
        return Step<Target>::Failure(StepResult::CreateFailure(-throughDescriptor));
    }
    target.namesDescriptor = throughDescriptor == 1;
    return Step<Target>::Ok(std::move(target));
}

void DiscardCreated(Target& target) {
    struct stat now {};
    if (!target.created || ::fstat(target.file.Get(), &now) != 0 || !MadeJustNow(now)) {
        return;
    }
    const auto [looked, where] = FindPlace("", target);
    if (!looked.Failed() && where.found == Found::Here) {
        ::unlinkat(where.place.folder.Get(), where.place.name.c_str(), 0);
        SyncFolder(where.place);
    }
}

Step<Place> PlaceOfNewFile(const std::string& path) {
    return OpenFolderOf(path);
}

Step<FoundPlace> FindPlace(const std::string& path, Target& target) {
    if (::fstat(target.file.Get(), &target.info) != 0) {
        return Step<FoundPlace>::Failure(StepResult::CreateFailure(errno));
    }
    if (target.info.st_nlink == 0) {
        return Seen(Found::Elsewhere);  // removed while the save waited for it
    }
    const bool named = !path.empty() && !target.lastPartIsLink;
    auto [located, place] = named ? OpenFolderOf(path) : OpenFolderOfOpenFile(target.file.Get());
    if (located.Refused()) {
        return Seen(Found::Unknown);
    }
    if (located.Failed()) {
        const bool gone = located.error == ENOENT || located.error == ENOTDIR;
        return gone ? Seen(Found::Elsewhere) : Step<FoundPlace>::Failure(located);
    }
    struct stat there {};
    if (::fstatat(place.folder.Get(), place.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT || errno == ENOTDIR
                   ? Seen(Found::Elsewhere)
                   : Step<FoundPlace>::Failure(StepResult::CreateFailure(errno));
    }
    if (there.st_dev != target.info.st_dev || there.st_ino != target.info.st_ino) {
        return Seen(Found::Elsewhere);
    }
    return Seen(Found::Here, std::move(place));
}

void RemoveLeftovers(const Place& place) {
    RemoveHiddenFilesLeftBehind(place.folder.Get(), place.name);
}

bool IsNameTaken(long error) {
    return error == EEXIST;
}

// What the system says where it does not allow a way here (folders, owners, modes and
// attributes it cannot represent, a name that is a mount point), as opposed to a full disk, a
// lack of resources or an I/O error.
bool IsClosedWay(long error) {
    static constexpr long kClosed[] = {EPERM, EACCES, EROFS, EOPNOTSUPP, ENOSYS, EINVAL, EBUSY};
    return std::find(std::begin(kClosed), std::end(kClosed), error) != std::end(kClosed);
}

// The path as the user sees it in a message: made absolute against the current folder and
// cleaned of "." and ".." parts, without resolving symbolic links. A NUL byte, which no file
// name can hold, shows as "?".
std::string AbsolutePath(std::string path) {
    std::replace(path.begin(), path.end(), '\0', '?');
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The system's description of an error, without trailing blanks, control characters or full
// stops (the error box adds its own full stop).
std::string DescribeError(long error) {
    if (error == kNoTurnsError) {
        return NoTurnsDescription();
    }
    std::string text = std::strerror(static_cast<int>(error));
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= 32 || text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

}  // namespace trov
