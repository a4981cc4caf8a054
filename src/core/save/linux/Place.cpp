// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "Place.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

namespace trov {
namespace {

// Splits a path into its folder and its last part (empty when the path ends in a slash); the
// folder is not opened yet.
Place SplitPath(const std::string& path) {
    Place place;
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        place.folderPath = ".";
        place.name = path;
        return place;
    }
    place.folderPath = slash == 0 ? "/" : path.substr(0, slash);
    place.name = path.substr(slash + 1);
    return place;
}

// Opens the folder for reading, which syncing and asking its flags need, or else only as a
// place (a folder the process may enter and write to but not list). Returns 0 or the errno.
int OpenFolder(Place& place) {
    place.folder.Reset(
        ::open(place.folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC));
    if (!place.folder.IsOpen() && errno == EACCES) {
        place.folder.Reset(::open(place.folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (!place.folder.IsOpen()) {
        return errno;
    }
    int flags = 0;
    place.appendOnly =
        ::ioctl(place.folder.Get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
    return 0;
}

// The path the system gives for an open file; empty where it cannot say.
std::string PathOfOpenFile(int file) {
    const std::string self = "/proc/self/fd/" + std::to_string(file);
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink(self.c_str(), path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size() || path[0] != '/') {
        return "";
    }
    path.resize(static_cast<std::size_t>(length));
    return path;
}

}  // namespace

Step<Place> OpenFolderOf(const std::string& path) {
    Place place = SplitPath(path);
    if (place.name.empty() || place.name == "." || place.name == "..") {
        return Step<Place>::Failure(StepResult::CreateFailure(path.empty() ? ENOENT : EISDIR));
    }
    const int error = OpenFolder(place);
    return error == 0 ? Step<Place>::Ok(std::move(place))
                      : Step<Place>::Failure(StepResult::CreateFailure(error));
}

Step<Place> OpenFolderOfOpenFile(int file) {
    const std::string resolved = PathOfOpenFile(file);
    if (resolved.empty()) {
        return Step<Place>::Failure(StepResult::Refusal(ENOENT));
    }
    return OpenFolderOf(resolved);
}

int SyncFolder(const Place& place) {
    if (::fsync(place.folder.Get()) == 0 || errno == EBADF || errno == EINVAL) {
        return 0;
    }
    return errno;
}

}  // namespace trov
