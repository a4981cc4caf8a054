// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/stat.h>

#include <string_view>

#include "FileLocation.h"
#include "SaveStep.h"

namespace trov {

// The hidden name's purpose for the copy of the old content kept while writing in place.
inline constexpr std::string_view kOldContent = "trov-old";

// Writes `bytes` over the whole content of the open regular file `file` (status `info`), which
// keeps its inode, owner, mode and attributes; the caller holds the file's lock.
//
// Before the old content is touched, a synced copy of it is kept under a hidden name beside
// the file, where `location` is known and its folder takes a new file; should anything fail
// afterwards, the old content is written back, and where even that fails the copy stays and
// the result names it. The space the new content needs is set aside first (or, where the file
// system cannot set space aside or writes changed blocks anew, checked to be free), so that a
// full disk is found before the old content is touched. On success no copy is left.
StepResult OverwriteInPlace(int file, const struct stat& info, const Location* location,
                            std::string_view bytes);

}  // namespace trov
