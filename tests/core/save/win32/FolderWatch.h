// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

namespace trov::win32_test {

// One change in a folder, as the system reports it (ReadDirectoryChangesW).
struct Change {
    DWORD action;  // FILE_ACTION_ADDED, _REMOVED, _MODIFIED, _RENAMED_OLD_NAME, _RENAMED_NEW_NAME
    std::wstring name;
    bool operator==(const Change&) const = default;
};
void PrintTo(const Change& change, std::ostream* out);

// Watches a folder for names that come and go and for files that are written, from its
// construction on, so that a test can tell in which order a save did things.
class FolderWatch {
public:
    // `folder` ends in "\". Throws std::runtime_error where the folder cannot be watched.
    explicit FolderWatch(const std::wstring& folder);
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    ~FolderWatch();

    // The changes since the watch began, in order. A marker file made now ends them, so that
    // every change made before this call is in, however late the system reports it; the
    // marker itself is left out and removed.
    std::vector<Change> Changes();

private:
    void Watch();

    std::wstring folder_;
    HANDLE handle_;
    HANDLE event_;
    OVERLAPPED overlapped_{};
    std::vector<DWORD> buffer_;  // DWORD-aligned, as the system writes records
};

}  // namespace trov::win32_test
