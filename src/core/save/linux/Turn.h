// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/stat.h>

#include <string>

#include "FileDescriptor.h"
#include "SaveStep.h"

namespace trov {

// Where no folder of the user's own can hold the lock file: the save has no turns. Not an errno;
// DescribeError tells the user why.
inline constexpr long kNoTurnsError = -1;
std::string NoTurnsDescription();

// A turn among the user's saves: one byte, chosen by a file's or folder's identity, of a lock
// file in the first folder that is the user's alone ($XDG_RUNTIME_DIR, /run/user/<uid>,
// /tmp/trov-<uid>), locked by open file description. Nobody else can open that file, so nobody
// else can take or deny the turn.
class Turn {
public:
    // Takes the turn of the file or folder `of`, waiting a few seconds at most (`wait`) or not at
    // all. Done; Refused(kNoTurnsError) where no folder of the user's own can be had; otherwise
    // CreateFailed with the system's reason: the lock file could not be made, or the turn could
    // not be had (EWOULDBLOCK for another save's that does not end in time). Every such failure
    // is a lack of resources, never a reason to go on without the turn.
    StepResult Take(const struct stat& of, bool wait);

private:
    FileDescriptor file_;
};

}  // namespace trov
