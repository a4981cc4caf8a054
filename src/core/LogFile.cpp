#include <trov/LogFile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include <trov/Errors.h>

namespace trov {
namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryNameAttempts = 100;
constexpr std::size_t kMaxNameInTemporary = 200;  // keeps the temporary name within NAME_MAX

// Owns an open file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (IsOpen()) {
            ::close(descriptor_);
        }
    }

    bool IsOpen() const { return descriptor_ >= 0; }
    int Get() const { return descriptor_; }

    // Closes the file now; false when closing reports an error (a deferred write failure).
    bool Close() { return ::close(std::exchange(descriptor_, -1)) == 0; }

private:
    int descriptor_;
};

// Removes a file when it goes out of scope, unless released.
class RemoveUnlessReleased {
public:
    explicit RemoveUnlessReleased(std::string path) : path_(std::move(path)) {}
    RemoveUnlessReleased(const RemoveUnlessReleased&) = delete;
    RemoveUnlessReleased& operator=(const RemoveUnlessReleased&) = delete;
    ~RemoveUnlessReleased() {
        if (!released_) {
            ::unlink(path_.c_str());
        }
    }
    void Release() { released_ = true; }

private:
    std::string path_;
    bool released_ = false;
};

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
// cleaned of "." and ".." parts, without resolving symbolic links.
std::string AbsolutePath(const std::string& path) {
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

[[noreturn]] void ThrowCreateError(const std::string& path, int error) {
    throw EFileCreateError("Cannot create file \"" + AbsolutePath(path) + "\". " +
                           DescribeError(error));
}

// The file that writing to `path` reaches: symbolic links in the last part are followed, also
// to a file that does not exist yet. Links among the folders on the way are left to the system.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            break;
        }
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error || link.empty()) {
            break;
        }
        if (link.is_absolute()) {
            path = link.string();
        } else {
            const auto slash = path.rfind('/');
            path = slash == std::string::npos ? link.string()
                                              : path.substr(0, slash + 1) + link.string();
        }
    }
    return path;
}

// Whether the target exists. Throws the create error when it exists but cannot be opened for
// writing (a read-only file, a folder, ...) or a folder on the way is not one. Opening it
// without truncating changes nothing; non-blocking so that a pipe without reader cannot hang.
bool ProbeTarget(const std::string& path, const std::string& target, struct stat& info) {
    FileDescriptor probe(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!probe.IsOpen()) {
        if (errno == ENOENT) {
            return false;
        }
        ThrowCreateError(path, errno);
    }
    if (::fstat(probe.Get(), &info) != 0) {
        ThrowCreateError(path, errno);
    }
    return true;
}

bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string TemporaryPath(const Location& location, std::uint64_t random) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 10; ++i) {
        suffix += kAlphabet[random % (sizeof kAlphabet - 1)];
        random /= sizeof kAlphabet - 1;
    }
    return location.folder + "/." + location.name.substr(0, kMaxNameInTemporary) + "." + suffix;
}

// Creates a new hidden file with a unique name in the target's folder. `mode` is given to the
// system as for any new file (so the umask applies). Not open when the folder allows none.
FileDescriptor CreateTemporary(const Location& location, mode_t mode, std::string& path) {
    static std::atomic<std::uint64_t> counter{0};
    std::mt19937_64 random(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(::getpid()) << 32) ^ ++counter);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        path = TemporaryPath(location, random());
        FileDescriptor file(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
        if (file.IsOpen() || errno != EEXIST) {
            return file;
        }
    }
    return FileDescriptor();
}

// Gives the new file the owner, group and permission bits of the file it replaces. The owner
// can only be kept where the system allows it; the permission bits must be kept.
bool TakeOverAttributes(int descriptor, const struct stat& existing) {
    struct stat own {};
    if (::fstat(descriptor, &own) != 0) {
        return false;
    }
    if ((own.st_uid != existing.st_uid || own.st_gid != existing.st_gid) &&
        ::fchown(descriptor, existing.st_uid, existing.st_gid) != 0) {
        // Not permitted: the file stays ours, as any file we create would.
    }
    return ::fchmod(descriptor, existing.st_mode & 07777) == 0;
}

void SyncFolder(const std::string& folder) {
    FileDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.IsOpen()) {
        ::fsync(handle.Get());  // makes the rename durable; nothing to do if it cannot
    }
}

// Writes `bytes` into a temporary file next to the target and renames it over the target, so
// the old content stays whole until the new one is complete. Returns false, leaving nothing
// behind, when the folder allows no temporary file or the rename is refused. Throws
// EStreamWriteError when writing fails.
bool ReplaceThroughTemporary(const std::string& target, const struct stat* existing,
                             std::string_view bytes) {
    const Location location = SplitPath(target);
    std::string temporaryPath;
    FileDescriptor file = CreateTemporary(location, existing ? 0600 : 0666, temporaryPath);
    if (!file.IsOpen()) {
        return false;
    }
    RemoveUnlessReleased temporary(temporaryPath);
    if (existing && !TakeOverAttributes(file.Get(), *existing)) {
        return false;
    }
    if (!WriteAll(file.Get(), bytes) || ::fsync(file.Get()) != 0 || !file.Close()) {
        throw EStreamWriteError();
    }
    if (::rename(temporaryPath.c_str(), target.c_str()) != 0) {
        return false;
    }
    temporary.Release();
    SyncFolder(location.folder);
    return true;
}

// The plain way: empties or creates the target and writes into it. Used where no temporary file
// can stand in for the target.
void WriteInPlace(const std::string& path, const std::string& target, std::string_view bytes) {
    FileDescriptor file(
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666));
    if (!file.IsOpen()) {
        ThrowCreateError(path, errno);
    }
    if (!WriteAll(file.Get(), bytes) || !file.Close()) {
        throw EStreamWriteError();
    }
}

bool NamesAFile(const std::string& name) {
    return !name.empty() && name != "." && name != "..";
}

}  // namespace

void WriteLogFile(const std::string& path, std::string_view bytes) {
    const std::string target = FollowLinks(path);
    struct stat existing {};
    const bool exists = ProbeTarget(path, target, existing);
    // Only a regular file is replaced; a device or a pipe is written to as it is.
    const bool replaceable =
        NamesAFile(SplitPath(target).name) && (!exists || S_ISREG(existing.st_mode));
    if (replaceable && ReplaceThroughTemporary(target, exists ? &existing : nullptr, bytes)) {
        return;
    }
    WriteInPlace(path, target, bytes);
}

}  // namespace trov
