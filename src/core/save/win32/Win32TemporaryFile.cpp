// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "Win32TemporaryFile.h"

#include <cstdint>
#include <random>

namespace trov {
namespace {

// Shared by the names made here, the check of a name and the search for leftovers: a file under
// another prefix would no longer be found and removed.
constexpr wchar_t kPrefix[] = L"~trov";
constexpr std::size_t kRandomDigits = 16;
constexpr int kNameAttempts = 16;
// The most bytes one WriteFile call is given.
constexpr std::size_t kWriteChunk = std::size_t{1} << 30;

std::wstring RandomName(const wchar_t* extension) {
    static std::mt19937_64 generator{(std::uint64_t{std::random_device{}()} << 32) ^
                                     ::GetTickCount64() ^ ::GetCurrentProcessId()};
    std::uint64_t value = generator();
    std::wstring name = kPrefix;
    // Takes four bits at a time, lowest first, so 16 digits use up all 64 bits. A value of 0x1A
    // gives "a1" and 14 zeros: the length never varies, which IsTemporaryName relies on.
    for (std::size_t digit = 0; digit < kRandomDigits; ++digit, value >>= 4) {
        name += L"0123456789abcdef"[value & 0xF];
    }
    return name + extension;
}

// "~trov" followed by exactly 16 hexadecimal digits and ".tmp".
bool IsTemporaryName(const std::wstring& name) {
    const std::wstring prefix = kPrefix;
    // 5 + 16 + 4 = 25 characters. The size is compared first, so that the positions used after it
    // exist.
    if (name.size() != prefix.size() + kRandomDigits + 4 || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - 4, 4, L".tmp") != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < prefix.size() + kRandomDigits; ++i) {
        if (!iswxdigit(name[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

Win32TemporaryFile::Win32TemporaryFile(const std::wstring& folder) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        path_ = folder + RandomName(L".tmp");
        // CREATE_NEW fails on an existing file instead of opening it, so a name already taken only
        // costs an attempt.
        file_ = Win32Handle(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (file_.IsOpen()) {
            return;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    const DWORD error = ::GetLastError();
    kept_ = true;  // nothing of ours to remove
    throw Win32CreateFailure{error};
}

Win32TemporaryFile::~Win32TemporaryFile() {
    // Closed first: the file is open without sharing, and DeleteFileW would fail while the handle
    // is still open.
    file_.Close();
    if (!kept_) {
        ::DeleteFileW(path_.c_str());
    }
}

// The order matters: the file turns visible only once its bytes are flushed, so an interrupted
// save leaves a hidden file that RemoveLeftoverTemporaryFiles recognises. The first failure skips
// the rest.
bool Win32TemporaryFile::Complete(std::string_view bytes) {
    FILE_BASIC_INFO visible{};  // zero times stay as they are
    // Not 0, which in this structure means that the attributes stay unchanged and the file would
    // stay hidden.
    visible.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return WriteAllTo(file_.Get(), bytes) && ::FlushFileBuffers(file_.Get()) != 0 &&
           ::SetFileInformationByHandle(file_.Get(), FileBasicInfo, &visible, sizeof visible) !=
               0 &&
           file_.Close();
}

// Only makes up a name, no file. The ".bak" ending keeps a backup out of the removal of leftovers.
std::wstring BackupNameIn(const std::wstring& folder) {
    return folder + RandomName(L".bak");
}

void RemoveLeftoverTemporaryFiles(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + kPrefix + L"*.tmp";
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    // The pattern also matches names such as "~trovers.tmp", so each one is checked in full. A
    // file that another save is still writing is open without sharing, so deleting it fails and it
    // stays.
    do {
        // Only hidden ones: ours stay hidden until they are complete.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0 &&
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            IsTemporaryName(found.cFileName)) {
            ::DeleteFileW((folder + found.cFileName).c_str());
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

bool WriteAllTo(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes its count as a DWORD, so larger content goes in pieces: 2.5 GiB takes
        // three calls. Empty content makes none and succeeds.
        const std::size_t chunk = bytes.size() < kWriteChunk ? bytes.size() : kWriteChunk;
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(chunk), &written, nullptr) ||
            written != chunk) {
            return false;
        }
        bytes.remove_prefix(chunk);
    }
    return true;
}

}  // namespace trov
