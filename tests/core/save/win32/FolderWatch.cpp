// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "FolderWatch.h"

#include <stdexcept>

#include "Win32TestFolder.h"

namespace trov::win32_test {
namespace {

// Records what happens in one folder by keeping an overlapped directory read going from
// construction on. Each finished read fills the shared buffer, from which Changes copies the
// records before it starts the next read. The marker file tells Changes where to stop, since the
// reports arrive on their own schedule. The destructor ends the last read before the memory it
// uses goes away.
constexpr wchar_t kMarker[] = L"~watch-end";
constexpr DWORD kWatched =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
// Only so that a system that never reports fails the test instead of hanging it.
constexpr DWORD kReportGuardMs = 60000;

// The records of one report, appended to `changes`; true when the marker's was among them.
bool Append(const char* records, std::vector<Change>& changes) {
    for (;;) {
        const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(records);
        // FileNameLength counts bytes and the name has no terminating null: log.txt is reported as
        // 14 bytes, which makes 7 characters.
        const std::wstring name(record->FileName, record->FileNameLength / sizeof(wchar_t));
        if (name == kMarker) {
            return true;
        }
        changes.push_back({record->Action, name});
        if (record->NextEntryOffset == 0) {
            return false;
        }
        // The offset is in bytes from the start of this record, which is why the records are
        // walked with a char pointer.
        records += record->NextEntryOffset;
    }
}

}  // namespace

// GoogleTest finds this by its name and prints a change as "modified log.txt". The table is
// indexed by the FILE_ACTION_ values 1 to 5; 0 and anything above 5 print as "?".
void PrintTo(const Change& change, std::ostream* out) {
    static const char* const kActions[] = {"?",        "added",        "removed",
                                           "modified", "renamed from", "renamed to"};
    *out << (change.action < std::size(kActions) ? kActions[change.action] : "?") << " "
         << Utf8(change.name);
}

FolderWatch::FolderWatch(const std::wstring& folder)
    : folder_(folder),
      handle_(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                            nullptr)),
      event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      buffer_(16384) {
    // The two calls report failure differently: CreateFileW with INVALID_HANDLE_VALUE,
    // CreateEventW with null.
    if (handle_ == INVALID_HANDLE_VALUE || event_ == nullptr) {
        throw std::runtime_error("cannot watch " + Utf8(folder));
    }
    Watch();
}

FolderWatch::~FolderWatch() {
    ::CancelIoEx(handle_, &overlapped_);
    // The system may write to buffer_ and overlapped_ until the cancelled read has really ended,
    // so the call below waits for that (TRUE) before the members are destroyed.
    DWORD ignored = 0;
    ::GetOverlappedResult(handle_, &overlapped_, &ignored, TRUE);
    ::CloseHandle(handle_);
    ::CloseHandle(event_);
}

void FolderWatch::Watch() {
    // Only valid while no read is pending, as the system uses this structure until the read ends.
    overlapped_ = {};
    overlapped_.hEvent = event_;
    if (!::ReadDirectoryChangesW(handle_, buffer_.data(),
                                 static_cast<DWORD>(buffer_.size() * sizeof(DWORD)), FALSE,
                                 kWatched, nullptr, &overlapped_, nullptr)) {
        throw std::runtime_error("cannot watch " + Utf8(folder_));
    }
}

std::vector<Change> FolderWatch::Changes() {
    WriteBytes(folder_ + kMarker, "");
    std::vector<Change> changes;
    for (bool marked = false; !marked;) {
        DWORD size = 0;
        // The time limit holds for each report, not for the whole call. A size of 0 means that
        // changes were lost because they did not fit, so the order could no longer be relied on.
        if (::WaitForSingleObject(event_, kReportGuardMs) != WAIT_OBJECT_0 ||
            !::GetOverlappedResult(handle_, &overlapped_, &size, FALSE) || size == 0) {
            throw std::runtime_error("the folder's changes were not reported whole");
        }
        // Must come before Watch, which hands the same buffer to the next read.
        marked = Append(reinterpret_cast<const char*>(buffer_.data()), changes);
        Watch();
    }
    ::DeleteFileW((folder_ + kMarker).c_str());
    return changes;
}

}  // namespace trov::win32_test
