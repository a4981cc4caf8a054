#pragma once

#include <sys/stat.h>

namespace trov {

// Gives `copy`, a file this process has just created, what decides who may use `original` and
// what is recorded about it: owner and group, every extended attribute the process can see (the
// access control list among them) and no other, and the permission bits. `info` is the status
// of `original`. Returns 0 when the copy now matches, or the errno of the step that failed; a
// copy the system does not let match (another owner, a group the process is not in, a label it
// may not set) gives a refusal (see IsRefusal).
int CarryOverAttributes(int original, const struct stat& info, int copy);

// Whether `error` means the system does not permit the step, as opposed to a failure such as a
// full disk or an I/O error.
bool IsRefusal(int error);

}  // namespace trov
