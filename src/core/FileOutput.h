#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string_view>

namespace trov {

// How long a pipe or device may refuse to take more bytes before writing to it gives up.
inline constexpr int kStalledWriteTimeoutMs = 5000;

// Writes all of `bytes` from the descriptor's current position. A descriptor in non-blocking
// mode is waited on, for at most kStalledWriteTimeoutMs at a time without progress. A reader
// that has gone away is a failure, never a SIGPIPE: the signal is held back in the calling
// thread while writing, and one raised by these writes is taken back before returning.
// False when the system refused, wrote nothing, or the wait timed out.
bool WriteAll(int descriptor, std::string_view bytes);

// Whether the process may make a regular file `size` bytes long (RLIMIT_FSIZE). Checked before
// writing, so that the limit is met as a failure of the save and not as SIGXFSZ half-way.
bool FileSizeLimitAllows(std::size_t size);

// Sets aside the disk space that `size` bytes at the start of the open regular file `file`
// need, without changing its size or content. `before` is the file's status as it was opened.
// Where the file system cannot reserve space, the free space is checked instead (a check, not a
// guarantee: another writer may take it in the meantime). False when there is no room.
bool ReserveSpace(int file, const struct stat& before, std::size_t size);

}  // namespace trov
