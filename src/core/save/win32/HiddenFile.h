// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "SaveStep.h"
#include "Win32Handle.h"

namespace trov {

// The purposes of hidden files beside a target, as the ends of their names: the new content,
// and the copy of the old content kept while the target is written in place.
inline constexpr wchar_t kNewContent[] = L".tmp";
inline constexpr wchar_t kOldContent[] = L".bak";

// A fresh name for a file of this save's own: "~trov", 16 random hexadecimal digits and
// `extension`. Nothing is created.
std::wstring NewHiddenName(const wchar_t* extension);

// A new hidden file in a folder, made exclusively under a fresh hidden name and open without
// sharing for as long as this object has it open, so that no other program (another save
// removing what killed saves left, say) can open or remove it meanwhile. Removed again on
// destruction unless Keep() was called.
class HiddenFile {
public:
    // `folder` ends in a separator.
    HiddenFile(std::wstring folder, const wchar_t* extension);
    HiddenFile(const HiddenFile&) = delete;
    HiddenFile& operator=(const HiddenFile&) = delete;
    ~HiddenFile();

    // Makes the file, for reading and writing. CreateFailed with the system's code where the
    // folder takes no new file.
    StepResult Create();
    HANDLE Get() const { return file_.Get(); }
    const std::wstring& Path() const { return path_; }

    // Clears the hidden attribute (leaving `attributes`, FILE_ATTRIBUTE_NORMAL for none), so
    // that the complete file is an ordinary one once it has its name. 0 or the system's code.
    DWORD SetAttributes(DWORD attributes);
    // Closes the file, which keeps its name. 0 or the system's code.
    DWORD Close();
    // The file now has another name, or is to stay under its own; it is no longer removed.
    void Keep() { kept_ = true; }

private:
    std::wstring folder_;
    const wchar_t* extension_;
    std::wstring path_;  // empty until the file is made
    Win32Handle file_;
    bool kept_ = false;
};

// Removes the new-content files that saves killed half-way left in the folder: hidden, named as
// above. One that a running save still has open cannot be removed and stays; so does every kept
// copy of old content, which may be the only whole copy of a log.
void RemoveHiddenFilesLeftBehind(const std::wstring& folder);

// Writes all the bytes to an open file from its current position, in as many calls as their
// size needs. 0, or the system's code of the failure (ERROR_WRITE_FAULT for a short write).
DWORD WriteAllTo(HANDLE file, std::string_view bytes);

// Puts what was written to the file on the disk (FlushFileBuffers); the write error where not.
StepResult Flushed(HANDLE file);

// Sets the file's position. 0 or the system's code.
DWORD MoveTo(HANDLE file, std::uint64_t offset);

}  // namespace trov
