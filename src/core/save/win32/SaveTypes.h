// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The Windows side of saving: the types that the primitives of ../SavePrimitives.h work on.
// Every primitive reports the GetLastError() code of the call that failed. Paths are UTF-16 for
// the system's wide functions.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "HiddenFile.h"
#include "SaveStep.h"
#include "Win32Handle.h"

namespace trov {

inline constexpr long kInvalidPathError = ERROR_INVALID_NAME;
// A file in use by another program, which the save waited for in vain.
inline constexpr long kBusyError = ERROR_SHARING_VIOLATION;
inline constexpr long kNoMemoryError = ERROR_NOT_ENOUGH_MEMORY;

// Nothing is held for the whole save on Windows: writing raises no signals. (The constructor is
// the user's own so that the skeleton's scope is not taken for an unused variable.)
struct SaveScope {
    SaveScope() {}
    SaveScope(const SaveScope&) = delete;
    SaveScope& operator=(const SaveScope&) = delete;
};

enum class TargetKind { Missing, Stream, Regular };

// What the path names, opened as the program always opened the file it saves to: for reading
// and writing, without sharing. No other program may open the file while the save has it open;
// that is the lock that saves of one file take turns with.
struct Target {
    std::wstring path;  // the path as the user gave it, in UTF-16
    Win32Handle file;   // not open when the path names nothing yet
    DWORD type = FILE_TYPE_UNKNOWN;
    BY_HANDLE_FILE_INFORMATION info{};  // for a file on a disk

    TargetKind Kind() const;
    // Several names, which must all show the new content.
    bool MustStayTheSameFile() const { return info.nNumberOfLinks > 1; }
};

// The target's open without sharing is the lock (OpenTarget): nothing more to take.
class SaverLock {
public:
    StepResult Take(const Target&) { return StepResult::Ok(); }
};

// Where a file has its name: the folder, with its final separator, and the name in it.
struct Place {
    std::wstring folder;
    std::wstring name;
    std::wstring Path() const { return folder + name; }
};

// A new file's state: the hidden "~trov<16 hex>.tmp" in the place's folder.
struct NewFileState {
    explicit NewFileState(const Place& place) : file(place.folder, kNewContent) {}
    HiddenFile file;
};

// A kept copy's state: the hidden "~trov<16 hex>.bak", where one was made, and its path as the
// write error shows it.
struct KeptCopyState {
    std::unique_ptr<HiddenFile> file;
    std::string shownPath;
    std::uint64_t size = 0;
};

}  // namespace trov
