// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "FileDescriptor.h"
#include "SaveStep.h"

namespace trov {

// The hidden name that saving gives a file beside `target` for `purpose`: always the same for
// one target and purpose, so that a file left behind by a killed save is found and removed by
// the next save of that target. Cut to fit a file name on a UTF-8 character boundary.
std::string HiddenName(std::string_view target, std::string_view purpose);

// A new file in a folder that gets its name there only once it is complete. Where the system
// allows it has no name at all until then (O_TMPFILE), so a process killed half-way leaves
// nothing behind; elsewhere it is made under its hidden name, and a file of that name left by
// an earlier save is removed first. Whatever hidden name it still has is removed on
// destruction, unless it is to be left behind.
class TemporaryFile {
public:
    // `folder`: an open descriptor of the folder; `mode` goes to the system as for any new file.
    TemporaryFile(int folder, std::string hiddenName, mode_t mode);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    // Whether the file could be made (CreateFailed with the errno where not).
    const StepResult& Created() const { return created_; }
    int Get() const { return file_.Get(); }

    // Gives the complete file the name `name`, which no file may have yet. Returns Done, or
    // CreateFailed (EEXIST: the name appeared meanwhile); nothing is left under a hidden name.
    StepResult LinkAs(const std::string& name);

    // Gives the complete file its hidden name, and then renames it over `name`.
    StepResult Replace(const std::string& name);

    // Gives the file its hidden name, where it stays until destruction.
    StepResult KeepUnderHiddenName();

    // Leaves the file under its hidden name after destruction.
    void LeaveBehind() { kept_ = true; }

    const std::string& Name() const { return hiddenName_; }

private:
    void CreateNamed(mode_t mode);
    int LinkUnnamed(const std::string& name) const;
    int GiveHiddenName();
    void Remove();

    int folder_;
    std::string hiddenName_;
    FileDescriptor file_;
    StepResult created_;
    bool named_ = false;  // whether the file has its hidden name now
    bool kept_ = false;   // whether the hidden name outlives this object
};

}  // namespace trov
