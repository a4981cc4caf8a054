// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The primitives that the skeleton (LogFile.cpp) saves with. Each system supplies their types in
// its SaveTypes.h (save/linux, save/win32) and their bodies beside it; every one reports a
// StepResult with the system's own error code and none throws; those that open or find
// something return it with the result (a Step).
#pragma once

#include <string>
#include <string_view>

#include "SaveStep.h"
#include "SaveTypes.h"

namespace trov {

// Opens what the path names as any program opening it for writing would, without truncating;
// a file in use by another save is waited for where the system has no other lock (Windows).
Step<Target> OpenTarget(const std::string& path);
// A pipe or a device, written to as it is, for a few seconds at most in all.
StepResult WriteStream(Target& target, std::string_view bytes);
// Removes a file that opening the target made (through a link that led nowhere) after the save
// failed.
void DiscardCreated(Target& target);

// Where the open target is named now: Here (at `place`), Elsewhere (the name leads to another
// file or none: replaced meanwhile), or Unknown (the system cannot tell). A lack of resources
// on the way is a failure, never Unknown.
enum class Found { Here, Elsewhere, Unknown };
struct FoundPlace {
    Found found = Found::Unknown;
    Place place;  // where found is Here
};
// The place that a new file at the path gets its name in.
Step<Place> PlaceOfNewFile(const std::string& path);
Step<FoundPlace> FindPlace(const std::string& path, Target& target);

// A new hidden file of this save's own beside the target.
class NewFile {
public:
    explicit NewFile(const Place& place) : state_(place) {}
    // Makes the file; a new log as any new file is made, a replacement for the user alone.
    StepResult Create(NewFileUse use, std::size_t size);
    StepResult Write(std::string_view bytes);
    // Takes over the target's owner, mode and attributes, as far as the system lets it.
    StepResult TakeOver(const Target& target);
    StepResult Sync();
    // Gives the complete file the place's name, which no file may have yet (IsNameTaken).
    StepResult LinkAs(const Place& place);
    // Puts the complete file in the target's place; a refusal leaves the target open as it was,
    // to be written in place.
    StepResult Replace(Target& target, const Place& place);

private:
    NewFileState state_;
};

// A copy of an in-place target's old content beside it, on the disk before the target is
// touched, and removed again unless it is left to the user.
class KeptCopy {
public:
    // Refused (nothing made, nothing touched) where the place is unknown or its folder takes no
    // new file; any other failure ends the save.
    StepResult Make(const Target& target, const Place* place);
    // Writes the old content back into the target, on the disk.
    StepResult PutBack(Target& target);
    // Leaves the copy to the user; its path, or "" where no copy was made.
    std::string KeepAndName();

private:
    KeptCopyState state_;
};

// Writes the bytes over the target's content: room made sure of first, on the disk after.
StepResult WriteOver(Target& target, std::string_view bytes);

// Removes what killed saves of the file at the place left: the user's own, unused hidden files.
void RemoveLeftovers(const Place& place);

// How the system says that a name exists, and that a way is not allowed here (as opposed to a
// lack of resources or an I/O error).
bool IsNameTaken(long error);
bool IsClosedWay(long error);

// For the create error: the path as the user sees it, absolute, and the system's description
// of an error code.
std::string AbsolutePath(std::string path);
std::string DescribeError(long error);

}  // namespace trov
