// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The Windows primitives of saving, for the skeleton in ../LogFile.cpp. Each reports a
// StepResult with the GetLastError() code of the call that failed. Paths are UTF-16 for the
// system's wide functions.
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

// A file in use by another program is waited for, for a few seconds at most.
StepResult OpenTarget(const std::string& path, Target& target);
// A pipe or a device, written to as it is, for a few seconds at most in all.
StepResult WriteStream(Target& target, std::string_view bytes);
// Opening the target makes no file on Windows: nothing to remove.
inline void DiscardCreated(Target&) {}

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
enum class Found { Here, Elsewhere, Unknown };

StepResult PlaceOfNewFile(const std::string& path, Place& place);
// Where the open target is named: Here, by the path the system reaches it by (links and
// junctions resolved); Elsewhere where that name leads to another file now; Unknown where the
// system cannot tell.
StepResult FindPlace(const std::string& path, Target& target, Place& place, Found& found);

// A new hidden file of this save's own beside the target ("~trov<16 hex>.tmp").
class NewFile {
public:
    explicit NewFile(const Place& place);
    StepResult Create(NewFileUse use, std::size_t size);
    StepResult Write(std::string_view bytes);
    StepResult TakeOver(const Target& target);
    StepResult Sync();
    StepResult LinkAs(const Place& place);
    // Swaps the file in for the target (ReplaceFileW keeps the target's access control list,
    // creation time and other streams). The target is closed for that; where the system
    // refuses, it is opened again, so that it can still be written in place.
    StepResult Replace(Target& target, const Place& place);

private:
    HiddenFile file_;
};

// A copy of an in-place target's old content beside it ("~trov<16 hex>.bak", hidden), flushed
// before the target is touched, and removed again unless it is left to the user.
class KeptCopy {
public:
    // Refused (nothing made, nothing touched) where the place is unknown or its folder takes no
    // new file; any other failure ends the save.
    StepResult Make(const Target& target, const Place* place);
    StepResult PutBack(Target& target);
    std::string KeepAndName();

private:
    std::unique_ptr<HiddenFile> file_;
    std::uint64_t size_ = 0;
};

// Writes the bytes over the target's content, room made sure of first, flushed after.
StepResult WriteOver(Target& target, std::string_view bytes);

void RemoveLeftovers(const Place& place);

bool IsNameTaken(long error);
bool IsClosedWay(long error);
std::string AbsolutePath(std::string path);
std::string DescribeError(long error);

}  // namespace trov
