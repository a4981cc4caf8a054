// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <string>

namespace trov {

// The path made absolute by the system's own rules (GetFullPathNameW): against the current
// folder of its drive, "." and ".." parts resolved, "/" turned into "\". The path as it is when
// the system cannot do that.
std::wstring FullPathOf(const std::wstring& path);

// The path by which the system reaches an open file, links and junctions on the way resolved
// ("\\?\C:\folder\name"); empty when the system cannot tell.
std::wstring FinalPathOf(HANDLE file);

// The folder part of a path, with its final separator ("C:\", "\\?\C:\dir\"), so that a name
// can be appended to it; empty for a bare name.
std::wstring FolderOf(const std::wstring& path);

// A path that the system gave with its long-path prefix, as a user writes it: "\\?\C:\dir"
// becomes "C:\dir", "\\?\UNC\server\share" becomes "\\server\share". Any other path as it is.
std::wstring DisplayPath(const std::wstring& path);

}  // namespace trov
