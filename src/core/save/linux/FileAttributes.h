// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/stat.h>

#include <string>

#include "SaveStep.h"

namespace trov {

// Gives `copy`, a file this process has just created and written, what decides who may use
// `original` and what is recorded about it: owner and group, every extended attribute the
// process can see (the access control list and a file capability among them) and no other,
// and the permission bits with the set-user-ID and set-group-ID bits. Done after the last byte
// is written, since writing clears the set-ID bits and the capability. `info` is the status of
// `original`. Returns Done when the copy now matches, or CreateFailed with the errno of the step
// that failed; a set-group-ID bit that the system drops for a group the process is not in is
// no failure (writing the original would drop it as well).
StepResult CarryOverAttributes(int original, const struct stat& info, int copy);

// The set-ID bits and the file capability of a file that is about to be written in place, put
// back once it is written. Where the system does not let the writer set them, they are gone,
// as writing would take them from any file.
class PrivilegesKeeper {
public:
    PrivilegesKeeper(int file, const struct stat& info);
    void PutBack() const;

private:
    int file_;
    mode_t mode_;
    bool hasCapability_ = false;
    std::string capability_;
};

}  // namespace trov
