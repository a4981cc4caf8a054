// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Writing the target in place, and the copy of its old content kept meanwhile.
#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "FileAttributes.h"
#include "FileOutput.h"
#include "SavePrimitives.h"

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
int WriteFromStart(int file, std::string_view bytes) {
    if (::lseek(file, 0, SEEK_SET) != 0) {
        return errno;
    }
    if (const int error = WriteAll(file, bytes); error != 0) {
        return error;
    }
    return ::ftruncate(file, static_cast<off_t>(bytes.size())) == 0 ? 0 : errno;
}

}  // namespace

// The copy is read through a descriptor of its own, opened by the name the file was found
// under and checked to be the same file.
StepResult KeptCopy::Make(const Target& target, const Place* place) {
    state_.size = target.info.st_size;
    if (place == nullptr || place->appendOnly) {
        return StepResult::Refusal(EPERM);
    }
    if (state_.size == 0) {
        return StepResult::Ok();  // nothing to keep: putting back is cutting to nothing
    }
    if (StepResult allowed = CheckSizeLimit(static_cast<std::size_t>(state_.size));
        allowed.Failed()) {
        return allowed;
    }
    const FileDescriptor reader(
        ::openat(place->folder.Get(), place->name.c_str(),
                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat read {};
    if (!reader.IsOpen() || ::fstat(reader.Get(), &read) != 0) {
        return errno == EACCES ? StepResult::Refusal(errno) : StepResult::WriteFailure(errno);
    }
    if (read.st_ino != target.info.st_ino || read.st_dev != target.info.st_dev) {
        return StepResult::WriteFailure(EAGAIN);  // replaced under the save: none of it is touched
    }
    return state_.CopyFrom(reader.Get(), *place);
}

StepResult KeptCopyState::CopyFrom(int reader, const Place& place) {
    auto copy = std::make_unique<HiddenFile>(place.folder.Get(), place.name, kOldContent);
    if (StepResult made = copy->Create(0600); made.Failed()) {
        return IsClosedWay(made.error) ? StepResult::Refusal(made.error)
                                       : StepResult::WriteFailure(made.error);
    }
    if (const int error = CopyContent(reader, copy->Get()); error != 0) {
        return StepResult::WriteFailure(error);
    }
    if (StepResult synced = Synced(copy->Get()); synced.Failed()) {
        return synced;
    }
    if (StepResult named = copy->KeepUnderHiddenName(); named.Failed()) {
        return IsClosedWay(named.error) ? StepResult::Refusal(named.error)
                                        : StepResult::WriteFailure(named.error);
    }
    if (const int error = SyncFolder(place); error != 0) {
        return StepResult::WriteFailure(error);  // the copy's name is lasting before writing
    }
    namedPath = place.folderPath + "/" + copy->Name();
    keptName = copy->Name() + std::string(kKeptMark);
    keptPath = namedPath + std::string(kKeptMark);
    file = std::move(copy);
    return StepResult::Ok();
}

// Setting space aside and writing both take the set-ID bits and the capability from the file,
// so they are read before and put back after either.
StepResult KeptCopy::PutBack(Target& target) {
    const int file = target.file.Get();
    const PrivilegesKeeper privileges(file, target.info);
    int error = 0;
    if (state_.file != nullptr) {
        error = CopyContent(state_.file->Get(), file);
    } else if (state_.size != 0) {
        error = ENOENT;  // no copy was made
    }
    if (error == 0 && ::ftruncate(file, state_.size) != 0) {
        error = errno;
    }
    if (error == 0 && ::fsync(file) != 0) {
        error = errno;
    }
    privileges.PutBack();
    return error == 0 ? StepResult::Ok() : StepResult::WriteFailure(error);
}

std::string KeptCopy::KeepAndName() {
    if (state_.file == nullptr) {
        return "";
    }
    // Made ahead (CopyFrom): nothing here needs memory that may have run out.
    return std::move(state_.file->LeaveBehindAs(state_.keptName) ? state_.keptPath
                                                                 : state_.namedPath);
}

StepResult WriteOver(Target& target, std::string_view bytes) {
    if (StepResult allowed = CheckSizeLimit(bytes.size()); allowed.Failed()) {
        return allowed;
    }
    const int file = target.file.Get();
    const PrivilegesKeeper privileges(file, target.info);
    if (const int error = ReserveSpace(file, target.info, bytes.size()); error != 0) {
        privileges.PutBack();
        return StepResult::WriteFailure(error);  // the content is untouched
    }
    int error = WriteFromStart(file, bytes);
    privileges.PutBack();
    if (error == 0 && ::fsync(file) != 0) {
        error = errno;
    }
    return error == 0 ? StepResult::Ok() : StepResult::WriteFailure(error);
}

}  // namespace trov
