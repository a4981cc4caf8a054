// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "FileDescriptor.h"
#include "SaveStep.h"

namespace trov {

// The purposes of hidden files beside a target.
inline constexpr std::string_view kNewContent = "new";
inline constexpr std::string_view kOldContent = "old";
// What a kept copy's name gets once a message names it to the user: it is the user's from then
// on, and the clean-up of leftovers never matches it.
inline constexpr std::string_view kKeptMark = ".kept";

// A fresh hidden name beside `target` for `purpose`:
// "." <target, cut to fit> ".trov-" <purpose> "." <8 hex digits of the whole target name>
// <16 random hex digits>. Nobody can tell one in advance, so nobody can hold it first; the
// start tells the files of one target from those of any other.
std::string NewHiddenName(std::string_view target, std::string_view purpose);

// The hidden names that saves of one target give, for either purpose.
class HiddenNames {
public:
    explicit HiddenNames(std::string_view target);
    bool Matches(std::string_view name) const;

private:
    std::string starts_[2];
};

// A file of this save's own in a folder. Where the system allows it has no name at all until it
// is complete (O_TMPFILE), so a process killed half-way leaves nothing behind; elsewhere it is
// made exclusively under a fresh hidden name. While it has a hidden name, the save holds its
// lock, so that another save can tell it is in use. Whatever hidden name it still has is
// removed on destruction, unless it is left behind.
class HiddenFile {
public:
    // `folder`: an open descriptor of the folder; `target`: the name the file is beside.
    HiddenFile(int folder, std::string target, std::string_view purpose);
    HiddenFile(const HiddenFile&) = delete;
    HiddenFile& operator=(const HiddenFile&) = delete;
    ~HiddenFile();

    // Makes the file; `mode` goes to the system as for any new file. CreateFailed with the errno
    // where it cannot be made.
    StepResult Create(mode_t mode);
    int Get() const { return file_.Get(); }

    // Gives the complete file the name `name`, which no file may have yet. Done, or
    // CreateFailed (EEXIST: the name appeared meanwhile); nothing is left under a hidden name.
    StepResult LinkAs(const std::string& name);

    // Gives the complete file a hidden name, and then renames it over `name`.
    StepResult RenameOver(const std::string& name);

    // Gives the file a hidden name, where it stays until destruction.
    StepResult KeepUnderHiddenName();

    // Leaves the file under its hidden name after destruction.
    void LeaveBehind() { kept_ = true; }
    // Leaves the file behind under `keptName` (its hidden name and kKeptMark, made ahead, so
    // that nothing is allocated here), or, where it cannot be renamed, under its hidden name;
    // true for the first. The folder is synced, so that the name the user is told lasts.
    bool LeaveBehindAs(const std::string& keptName);

    const std::string& Name() const { return hiddenName_; }

private:
    StepResult CreateNamed(mode_t mode);
    int LinkUnnamed(const std::string& name) const;
    int GiveHiddenName();
    void Remove();

    int folder_;
    std::string target_;
    std::string_view purpose_;
    std::string hiddenName_;  // empty while the file has none
    FileDescriptor file_;
    bool kept_ = false;  // whether the hidden name outlives this object
};

// Removes the hidden files that killed saves of `target` left in the folder: only regular files
// of the saving user's own that no running save holds. Nothing of another user is opened.
void RemoveHiddenFilesLeftBehind(int folder, const std::string& target);

}  // namespace trov
