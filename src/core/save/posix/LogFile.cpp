// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <trov/LogFile.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include <trov/Errors.h>

#include "FileAttributes.h"
#include "FileDescriptor.h"
#include "FileLocation.h"
#include "FileOutput.h"
#include "InPlace.h"
#include "SaveStep.h"
#include "TemporaryFile.h"

namespace trov {
namespace {

// How often the path is opened again when its file was replaced while the save waited for it.
constexpr int kOpenAttempts = 3;
// How long a save waits for another save of the same file to end.
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockPoll = std::chrono::milliseconds(10);
// The hidden name of a new file on its way to replacing the target.
constexpr std::string_view kNewContent = "trov-new";

// What the path names, as the system resolves it.
struct Target {
    FileDescriptor file;  // not open when the path names nothing yet
    struct stat info {};
    bool lastPartIsLink = false;
};

// Opens the file the path names with the flags of an ordinary open for writing, so that the
// system applies its own rules to links and to files planted in shared folders, and refuses
// what it would refuse any program; but without truncating, as the old content must stay
// until the new one is complete. A path that names nothing is left for a new file.
StepResult OpenTarget(const std::string& path, Target& target) {
    {
        const FileDescriptor name(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!name.IsOpen()) {
            return errno == ENOENT ? StepResult::Ok() : StepResult::CreateFailure(errno);
        }
        if (::fstat(name.Get(), &target.info) != 0) {
            return StepResult::CreateFailure(errno);
        }
        target.lastPartIsLink = S_ISLNK(target.info.st_mode);
    }
    // Non-blocking, so that a pipe without a reader cannot hang.
    target.file.Reset(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!target.file.IsOpen() || ::fstat(target.file.Get(), &target.info) != 0) {
        return StepResult::CreateFailure(errno);
    }
    return StepResult::Ok();
}

// Whether the process may make a regular file `size` bytes long (RLIMIT_FSIZE). Checked before
// writing, so that the limit is met as a failure of the save and not as SIGXFSZ half-way.
bool FileSizeLimitAllows(std::size_t size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return true;
    }
    return size <= limit.rlim_cur;
}

// Takes the file's exclusive lock, which every save takes, waiting a bounded time for another
// save to end. A file system that keeps no locks is written without one.
StepResult LockExclusively(int file) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            return StepResult::Ok();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return StepResult::CreateFailure(EWOULDBLOCK);
        }
        std::this_thread::sleep_for(kLockPoll);
    }
    return StepResult::Ok();
}

// Whether a failure of replacing means that the system does not allow that way here, so that
// writing in place may still do, as opposed to a failure such as a full disk or an I/O error.
// Among them are what file systems and user namespaces say for owners, modes and attributes
// they cannot represent.
StepResult ClosedWayIsRefusal(const StepResult& result) {
    static constexpr int kClosed[] = {EPERM, EACCES, EROFS, EOPNOTSUPP, ENOSYS, EINVAL};
    if (result.Failed() &&
        std::find(std::begin(kClosed), std::end(kClosed), result.error) != std::end(kClosed)) {
        return StepResult::Refusal(result.error);
    }
    return result;
}

// A new file: written without a name, and linked to its name once complete and synced.
StepResult WriteNewFile(const std::string& path, std::string_view bytes) {
    Location location;
    if (StepResult opened = OpenFolderOf(path, location); opened.Failed()) {
        return opened;
    }
    if (!FileSizeLimitAllows(bytes.size())) {
        return StepResult::WriteFailure(EFBIG);
    }
    TemporaryFile file(location.folder.Get(), HiddenName(location.name, kNewContent), 0666);
    if (file.Created().Failed()) {
        return file.Created();
    }
    if (const int error = WriteAll(file.Get(), bytes); error != 0) {
        return StepResult::WriteFailure(error);
    }
    if (::fsync(file.Get()) != 0) {
        return StepResult::WriteFailure(errno);
    }
    if (StepResult linked = file.LinkAs(location.name); linked.Failed()) {
        return linked;
    }
    SyncFolder(location);
    return StepResult::Ok();
}

// A pipe or a device is written to as it is, never replaced.
StepResult WriteToDevice(FileDescriptor& file, std::string_view bytes) {
    if (const int error = WriteAll(file.Get(), bytes); error != 0) {
        return StepResult::WriteFailure(error);
    }
    return file.Close() ? StepResult::Ok() : StepResult::WriteFailure(errno);
}

// Removes the hidden files that a save of the same file left when it was killed. Only a save that
// holds the file's lock does this, so no other save is using them.
void RemoveLeftovers(const Location& location) {
    for (const std::string_view purpose : {kNewContent, kOldContent}) {
        ::unlinkat(location.folder.Get(), HiddenName(location.name, purpose).c_str(), 0);
    }
}

// Writes a new file beside the target, made like it once the content is in, and renames it
// over the target, so the old content stays whole until the new one is complete and synced.
StepResult ReplaceThroughTemporary(const Location& location, const Target& target,
                                   std::string_view bytes) {
    if (location.appendOnly) {
        return StepResult::Refusal(EPERM);  // a hidden name there could never be removed
    }
    TemporaryFile file(location.folder.Get(), HiddenName(location.name, kNewContent), 0600);
    if (file.Created().Failed()) {
        return ClosedWayIsRefusal(file.Created());
    }
    if (const int error = WriteAll(file.Get(), bytes); error != 0) {
        return StepResult::WriteFailure(error);
    }
    if (StepResult carried = CarryOverAttributes(target.file.Get(), target.info, file.Get());
        carried.Failed()) {
        return ClosedWayIsRefusal(carried);
    }
    if (::fsync(file.Get()) != 0) {
        return StepResult::WriteFailure(errno);
    }
    if (StepResult replaced = file.Replace(location.name); replaced.Failed()) {
        return ClosedWayIsRefusal(replaced);
    }
    SyncFolder(location);
    return StepResult::Ok();
}

// An existing regular file, once it is locked: replaced where the system allows, written in
// place where the folder takes no new file, the new one cannot be made like the old, or the
// file has several names (which must all show the new content). Nothing when the file was
// replaced by another save while this one waited for it.
std::optional<StepResult> WriteExisting(const std::string& path, Target& target,
                                        std::string_view bytes) {
    if (!FileSizeLimitAllows(bytes.size())) {
        return StepResult::WriteFailure(EFBIG);
    }
    if (StepResult locked = LockExclusively(target.file.Get()); locked.Failed()) {
        return locked;
    }
    Location location;
    const Located located =
        LocateOpenFile(path, target.lastPartIsLink, target.file.Get(), target.info, location);
    if (located == Located::Elsewhere || ::fstat(target.file.Get(), &target.info) != 0 ||
        target.info.st_nlink == 0) {
        return std::nullopt;
    }
    if (located == Located::Here) {
        RemoveLeftovers(location);
    }
    if (located == Located::Here && target.info.st_nlink == 1) {
        StepResult replaced = ReplaceThroughTemporary(location, target, bytes);
        if (replaced.kind != StepResult::Kind::Refused) {
            return replaced;
        }
    }
    return OverwriteInPlace(target.file.Get(), target.info,
                            located == Located::Here ? &location : nullptr, bytes);
}

StepResult Save(const std::string& path, std::string_view bytes) {
    if (path.find('\0') != std::string::npos) {
        return StepResult::CreateFailure(EINVAL);
    }
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        Target target;
        if (StepResult opened = OpenTarget(path, target); opened.Failed()) {
            return opened;
        }
        if (!target.file.IsOpen()) {
            StepResult made = WriteNewFile(path, bytes);
            if (made.error == EEXIST && made.kind == StepResult::Kind::CreateFailed) {
                continue;  // another program made the file meanwhile
            }
            return made;
        }
        if (!S_ISREG(target.info.st_mode)) {
            return WriteToDevice(target.file, bytes);
        }
        if (std::optional<StepResult> written = WriteExisting(path, target, bytes)) {
            return *written;
        }
    }
    return StepResult::CreateFailure(EAGAIN);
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

}  // namespace

void WriteLogFile(const std::string& path, std::string_view bytes) {
    const StepResult result = Save(path, bytes);
    switch (result.kind) {
        case StepResult::Kind::Done:
            return;
        case StepResult::Kind::Refused:
        case StepResult::Kind::CreateFailed:
            throw EFileCreateError("Cannot create file \"" + AbsolutePath(path) + "\". " +
                                   DescribeError(result.error));
        case StepResult::Kind::WriteFailed:
            if (result.keptCopy.empty()) {
                throw EStreamWriteError();
            }
            throw EStreamWriteError("Stream write error. The old content is kept in \"" +
                                    AbsolutePath(result.keptCopy) + "\"");
    }
}

}  // namespace trov
