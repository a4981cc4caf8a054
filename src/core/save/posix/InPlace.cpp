// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "InPlace.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "FileAttributes.h"
#include "FileOutput.h"
#include "TemporaryFile.h"

namespace trov {
namespace {

// File systems that write every changed block to a new place (copy on write), so that
// overwriting needs as much free space as it writes, whatever the file already owns.
constexpr long kCopyOnWriteTypes[] = {
    0x9123683E,  // btrfs
    0x2FC12FC1,  // zfs
    0xCA451A4E,  // bcachefs
};
// Room that a copy-on-write file system needs beyond the data, for its own records.
constexpr unsigned long long kCopyOnWriteMargin = 1 << 20;

// Copies the whole content of `from` into `to`, both from their start. Returns 0 or the errno.
int CopyContent(int from, int to) {
    off_t in = 0;
    off_t out = 0;
    for (;;) {
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, 1 << 30, 0);
        if (copied == 0) {
            return 0;
        }
        if (copied > 0 || errno == EINTR) {
            continue;
        }
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            return errno;
        }
        char buffer[65536];
        ssize_t got;
        while ((got = ::pread(from, buffer, sizeof buffer, in)) > 0) {
            if (::pwrite(to, buffer, static_cast<std::size_t>(got), out) != got) {
                return errno != 0 ? errno : EIO;
            }
            in += got;
            out += got;
        }
        return got == 0 ? 0 : errno;
    }
}

// A synced copy of the file's old content under a hidden name beside it; none where the
// folder takes no new file or the file cannot be read.
std::unique_ptr<TemporaryFile> KeepOldContent(const Location& location, const struct stat& info) {
    const FileDescriptor reader(
        ::openat(location.folder.Get(), location.name.c_str(),
                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat read {};
    if (!reader.IsOpen() || ::fstat(reader.Get(), &read) != 0 || read.st_ino != info.st_ino ||
        read.st_dev != info.st_dev) {
        return nullptr;
    }
    auto copy = std::make_unique<TemporaryFile>(location.folder.Get(),
                                                HiddenName(location.name, kOldContent), 0600);
    if (copy->Created().Failed() || CopyContent(reader.Get(), copy->Get()) != 0 ||
        ::fsync(copy->Get()) != 0 || copy->KeepUnderHiddenName().Failed()) {
        return nullptr;
    }
    SyncFolder(location);
    return copy;
}

bool WritesChangedBlocksAnew(int file) {
    struct statfs system {};
    if (::fstatfs(file, &system) != 0) {
        return false;
    }
    for (const long type : kCopyOnWriteTypes) {
        if (static_cast<long>(system.f_type) == type) {
            return true;
        }
    }
    return false;
}

// Whether `needed` bytes are free for the process on the file's file system.
bool Free(int file, unsigned long long needed) {
    struct statvfs room {};
    return ::fstatvfs(file, &room) == 0 &&
           needed <= static_cast<unsigned long long>(room.f_bavail) * room.f_frsize;
}

// Sets aside the disk space that `size` bytes at the start of the file need, without changing
// its size or content. Where the file system cannot, the space is checked to be free instead (a
// check, not a guarantee: another writer may take it meanwhile). Returns 0 or the errno.
int ReserveSpace(int file, const struct stat& before, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    if (WritesChangedBlocksAnew(file)) {
        return Free(file, size + kCopyOnWriteMargin) ? 0 : ENOSPC;
    }
    int result;
    do {
        result = ::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        return 0;
    }
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
        // No room, or an I/O error. A part set aside past the end is given back.
        const int error = errno;
        struct stat now {};
        if (::fstat(file, &now) == 0 && now.st_blocks > before.st_blocks) {
            [[maybe_unused]] const int cut = ::ftruncate(file, before.st_size);
        }
        return error;
    }
    // Overwriting blocks the file already owns needs no more space.
    const auto owned = static_cast<unsigned long long>(before.st_blocks) * 512;
    return size <= owned || Free(file, size - owned) ? 0 : ENOSPC;
}

// Writes the bytes from the start and cuts off the rest. Returns 0 or the errno.
int WriteOver(int file, std::string_view bytes) {
    if (::lseek(file, 0, SEEK_SET) != 0) {
        return errno;
    }
    if (const int error = WriteAll(file, bytes); error != 0) {
        return error;
    }
    return ::ftruncate(file, static_cast<off_t>(bytes.size())) == 0 ? 0 : errno;
}

// Puts the old content back from the copy after writing failed with `error`.
StepResult PutBackOldContent(int file, const struct stat& info, TemporaryFile* copy,
                             const Location* location, int error) {
    StepResult failed = StepResult::WriteFailure(error);
    if (copy == nullptr) {
        return failed;
    }
    if (CopyContent(copy->Get(), file) == 0 && ::ftruncate(file, info.st_size) == 0 &&
        ::fsync(file) == 0) {
        return failed;
    }
    copy->LeaveBehind();
    failed.keptCopy = location->folderPath + "/" + copy->Name();
    return failed;
}

}  // namespace

// Setting space aside and writing both take the set-ID bits and the capability from the file,
// so they are read before and put back after either.
StepResult OverwriteInPlace(int file, const struct stat& info, const Location* location,
                            std::string_view bytes) {
    std::unique_ptr<TemporaryFile> copy;
    if (location != nullptr && !location->appendOnly && info.st_size > 0) {
        copy = KeepOldContent(*location, info);
    }
    const PrivilegesKeeper privileges(file, info);
    if (const int error = ReserveSpace(file, info, bytes.size()); error != 0) {
        privileges.PutBack();
        return StepResult::WriteFailure(error);  // the content is untouched
    }
    int error = WriteOver(file, bytes);
    privileges.PutBack();
    if (error == 0 && ::fsync(file) != 0) {
        error = errno;
    }
    if (error != 0) {
        StepResult failed = PutBackOldContent(file, info, copy.get(), location, error);
        privileges.PutBack();
        return failed;
    }
    return StepResult::Ok();  // the copy goes with `copy`
}

}  // namespace trov
