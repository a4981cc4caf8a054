// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <string>

#include "Win32Handle.h"

namespace trov {

// Opens an existing file as the program always opened the file it saves to (read and write, no
// sharing), so that it fails for the same reasons: read-only, a folder, in use. A file that
// another program has open is waited for, for a few seconds at most, so that two saves of one
// file take turns. 0, or the system's code of the failure (ERROR_SHARING_VIOLATION where the
// file stayed in use).
DWORD OpenForSaving(const std::wstring& path, Win32Handle& file);

// Whether two open files are one: the same volume and the same file index.
bool SameFile(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other);

// How long a save waits for a file in use, and how often it looks again meanwhile.
inline constexpr DWORD kInUseWaitMs = 3000;
inline constexpr DWORD kInUsePollMs = 20;

// Calls `attempt` (which gives 0 or the system's code) again while it fails for a file in use,
// for as long as OpenForSaving waits; its last result.
template <typename Attempt>
DWORD WhileInUse(Attempt attempt) {
    const ULONGLONG deadline = ::GetTickCount64() + kInUseWaitMs;
    for (;;) {
        const DWORD error = attempt();
        if (error != ERROR_SHARING_VIOLATION || ::GetTickCount64() >= deadline) {
            return error;
        }
        ::Sleep(kInUsePollMs);
    }
}

}  // namespace trov
