#include <trov/LogFile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <trov/Errors.h>

#include "FileAttributes.h"
#include "FileDescriptor.h"
#include "FileOutput.h"
#include "TemporaryFile.h"

namespace trov {
namespace {

// The system follows at most this many symbolic links while resolving one path.
constexpr int kMaxLinkHops = 40;

struct Location {
    std::string folder;
    std::string name;  // empty when the path ends in a slash
};

Location SplitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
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
std::string DescribeError(int error) {
    std::string text = std::strerror(error);
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= 32 || text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

// The file that writing to `path` reaches: symbolic links in the last part are followed, also
// to a file that does not exist yet, as far as the system itself would follow them. Links among
// the folders on the way are left to the system.
std::string FollowLinks(std::string path) {
    for (int hop = 0;; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        if (hop == kMaxLinkHops) {
            throw CreateFailure{ELOOP};
        }
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error || link.empty()) {
            throw CreateFailure{error ? error.value() : ENOENT};
        }
        const auto slash = path.rfind('/');
        path = link.is_absolute() || slash == std::string::npos
                   ? link.string()
                   : path.substr(0, slash + 1) + link.string();
    }
}

// The existing target, opened for writing without changing it; not open when there is none.
// Non-blocking, so that a pipe without a reader cannot hang.
FileDescriptor OpenExisting(const std::string& target, struct stat& info) {
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen()) {
        if (errno == ENOENT) {
            return file;
        }
        throw CreateFailure{errno};
    }
    if (::fstat(file.Get(), &info) != 0) {
        throw CreateFailure{errno};
    }
    return file;
}

// A refusal is passed on (writing in place may still do); any other failure ends the save.
int PassOnRefusal(int error) {
    if (IsRefusal(error)) {
        return error;
    }
    throw CreateFailure{error};
}

// Writes `bytes` into a new file in the target's folder, made like the existing target, and
// renames it over the target, so the old content stays whole until the new one is complete.
// Returns 0 when done, or the errno of a refusal (the folder takes no new file, the new file
// cannot be made like the old one) that leaves nothing behind and nothing changed.
int ReplaceThroughTemporary(const std::string& target, const FileDescriptor* existing,
                            const struct stat& info, std::string_view bytes) {
    const Location location = SplitPath(target);
    if (location.name.empty() || location.name == "." || location.name == "..") {
        throw CreateFailure{target.empty() ? ENOENT : EISDIR};
    }
    const FileDescriptor folder(::open(location.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen()) {
        throw CreateFailure{errno};
    }
    TemporaryFile temporary(folder.Get(), location.name, existing ? 0600 : 0666);
    if (!temporary.IsOpen()) {
        return PassOnRefusal(temporary.Error());
    }
    if (existing) {
        if (const int error = CarryOverAttributes(existing->Get(), info, temporary.Get())) {
            return PassOnRefusal(error);
        }
    }
    if (!WriteAll(temporary.Get(), bytes) || ::fsync(temporary.Get()) != 0) {
        throw EStreamWriteError();
    }
    if (const int error = temporary.Replace(); error != 0) {
        if (IsRefusal(error)) {
            return error;
        }
        throw EStreamWriteError();
    }
    return 0;
}

// Writes the bytes over the old content of a regular file, once the space for them is set
// aside, and cuts off what is left of the old content. Running out of space is thus found
// before the old content is touched.
void Overwrite(FileDescriptor& file, const struct stat& info, std::string_view bytes) {
    if (!ReserveSpace(file.Get(), info, bytes.size())) {
        throw EStreamWriteError();
    }
    if (!WriteAll(file.Get(), bytes) ||
        ::ftruncate(file.Get(), static_cast<off_t>(bytes.size())) != 0 ||
        ::fsync(file.Get()) != 0 || !file.Close()) {
        throw EStreamWriteError();
    }
}

void WriteResolved(const std::string& target, std::string_view bytes) {
    struct stat info {};
    FileDescriptor existing = OpenExisting(target, info);
    if (existing.IsOpen() && !S_ISREG(info.st_mode)) {
        // A pipe or a device is written to as it is, never replaced.
        if (!WriteAll(existing.Get(), bytes) || !existing.Close()) {
            throw EStreamWriteError();
        }
        return;
    }
    if (!FileSizeLimitAllows(bytes.size())) {
        throw EStreamWriteError();
    }
    // A file with several names keeps its inode, so that every name shows the new content.
    if (existing.IsOpen() && info.st_nlink > 1) {
        Overwrite(existing, info, bytes);
        return;
    }
    const int refusal =
        ReplaceThroughTemporary(target, existing.IsOpen() ? &existing : nullptr, info, bytes);
    if (refusal == 0) {
        return;
    }
    if (!existing.IsOpen()) {
        throw CreateFailure{refusal};
    }
    Overwrite(existing, info, bytes);
}

}  // namespace

void WriteLogFile(const std::string& path, std::string_view bytes) {
    try {
        if (path.find('\0') != std::string::npos) {
            throw CreateFailure{EINVAL};
        }
        WriteResolved(FollowLinks(path), bytes);
    } catch (const CreateFailure& failure) {
        throw EFileCreateError("Cannot create file \"" + AbsolutePath(path) + "\". " +
                               DescribeError(failure.error));
    }
}

}  // namespace trov
