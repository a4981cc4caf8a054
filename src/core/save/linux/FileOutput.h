// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string_view>

#include "SaveStep.h"

namespace trov {

// How long writing to a pipe or device may take in all before the save gives up, so that a
// reader that takes the bytes slowly or not at all cannot keep the window frozen.
inline constexpr int kDeviceWriteLimitMs = 4000;

// Writes all of `bytes` from the descriptor's current position. A descriptor in non-blocking
// mode is waited on while it takes nothing, for at most kDeviceWriteLimitMs from the start of
// the call. A reader that has gone away is a failure (EPIPE); the save's SaveScope keeps the
// signal from the process. Returns 0, or the errno of the failure (ETIMEDOUT when the time ran
// out, EIO when the system wrote nothing and said nothing).
int WriteAll(int descriptor, std::string_view bytes);

// Whether the process may make a regular file `size` bytes long (RLIMIT_FSIZE). Checked before
// writing, so that the limit is met as a failure of the save and not as SIGXFSZ half-way.
bool FileSizeLimitAllows(std::size_t size);

// The same as a step: a file must not meet its size limit half-way (the write error, EFBIG).
StepResult CheckSizeLimit(std::size_t size);

// Puts the file's content on the disk; the write error where not.
StepResult Synced(int file);

}  // namespace trov
