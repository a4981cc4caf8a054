// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "Win32Handle.h"

namespace trov {

// A new hidden file in a folder, named "~trov" with 16 random hexadecimal digits and ".tmp",
// that takes a target's place once it is complete. Open without sharing while it is written;
// removed again unless Keep() was called. One that a killed save left behind is removed by the
// next save into the same folder.
class Win32TemporaryFile {
public:
    // `folder` ends in a separator. Throws Win32CreateFailure when the folder takes no new file.
    explicit Win32TemporaryFile(const std::wstring& folder);
    Win32TemporaryFile(const Win32TemporaryFile&) = delete;
    Win32TemporaryFile& operator=(const Win32TemporaryFile&) = delete;
    ~Win32TemporaryFile();

    const std::wstring& Path() const { return path_; }

    // Writes all the bytes, puts them on the disk (FlushFileBuffers), makes the file an ordinary
    // visible one and closes it. False when any of that fails.
    bool Complete(std::string_view bytes);

    // The file now has another name or is gone; it is no longer removed.
    void Keep() { kept_ = true; }

private:
    std::wstring path_;
    Win32Handle file_;
    bool kept_ = false;
};

// A name beside the temporary files for a backup of the target: "~trov", 16 random hexadecimal
// digits, ".bak". Nothing is created.
std::wstring BackupNameIn(const std::wstring& folder);

// Removes the temporary files that saves killed half-way left in the folder. One that a running
// save still has open cannot be removed and stays.
void RemoveLeftoverTemporaryFiles(const std::wstring& folder);

// Writes all the bytes to an open file, in as many calls as its size needs.
bool WriteAllTo(HANDLE file, std::string_view bytes);

}  // namespace trov
