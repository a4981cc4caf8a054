// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "HiddenFile.h"

#include <cstdint>
#include <random>
#include <utility>

namespace trov {
namespace {

constexpr wchar_t kPrefix[] = L"~trov";
constexpr std::size_t kRandomDigits = 16;
// A fresh name that is taken anyway (by chance, or by a file planted on a guess) is tried anew.
constexpr int kNameAttempts = 16;
// The most bytes one WriteFile call is given.
constexpr std::size_t kWriteChunk = std::size_t{1} << 30;

// "~trov" followed by exactly 16 hexadecimal digits and `extension`.
bool IsHiddenName(const std::wstring& name, std::wstring_view extension) {
    const std::wstring_view prefix = kPrefix;
    // The length is checked first, so the subtraction below cannot wrap round on a name shorter
    // than the extension. With ".tmp" only names of 5 + 16 + 4 = 25 characters pass.
    if (name.size() != prefix.size() + kRandomDigits + extension.size() ||
        name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < prefix.size() + kRandomDigits; ++i) {
        if (!iswxdigit(name[i])) {
            return false;
        }
    }
    return true;
}

// Removes the file at `path` where it is still hidden once it is open for removal: the save that
// made it may have made it visible (and closed it, to give it its name) since the folder was
// listed. The open shares everything, so that it stops no save's rename, and fails while a save
// still has the file open without sharing.
void RemoveIfStillHidden(const std::wstring& path) {
    const Win32Handle file(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                         nullptr));
    FILE_BASIC_INFO basic{};
    if (file.IsOpen() &&
        ::GetFileInformationByHandleEx(file.Get(), FileBasicInfo, &basic, sizeof basic) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0) {
        FILE_DISPOSITION_INFO removal{};
        removal.DeleteFile = TRUE;
        ::SetFileInformationByHandle(file.Get(), FileDispositionInfo, &removal, sizeof removal);
    }
}

}  // namespace

std::wstring NewHiddenName(const wchar_t* extension) {
    // Seeded once, at the first call in the process; later calls draw the next value from the same
    // generator.
    static std::mt19937_64 generator{(std::uint64_t{std::random_device{}()} << 32) ^
                                     ::GetTickCount64() ^ ::GetCurrentProcessId()};
    std::uint64_t value = generator();
    std::wstring name = kPrefix;
    // Takes four bits per digit, lowest first, so 16 digits use up all 64 bits: a value ending in
    // 0x2A starts the digits with "a2".
    for (std::size_t digit = 0; digit < kRandomDigits; ++digit, value >>= 4) {
        name += L"0123456789abcdef"[value & 0xF];
    }
    return name + extension;
}

HiddenFile::HiddenFile(std::wstring folder, const wchar_t* extension)
    : folder_(std::move(folder)), extension_(extension) {}

HiddenFile::~HiddenFile() {
    // The handle shares nothing, not even deletion, so it must be closed before the file can be
    // deleted by its path.
    file_.Close();
    if (!kept_ && !path_.empty()) {
        ::DeleteFileW(path_.c_str());
    }
}

StepResult HiddenFile::Create() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::wstring path = folder_ + NewHiddenName(extension_);
        file_ = Win32Handle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (file_.IsOpen()) {
            // Set only on success, so the destructor never deletes a file that this object did not
            // make.
            path_ = std::move(path);
            return StepResult::Ok();
        }
        // Only a taken name is worth another try; any other error would meet the next name too. If
        // all 16 names are taken, that error is returned.
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    return StepResult::CreateFailure(::GetLastError());
}

DWORD HiddenFile::SetAttributes(DWORD attributes) {
    FILE_BASIC_INFO basic{};  // zero times stay as they are
    // A zero here would also mean "leave unchanged" and the file would stay hidden, so no
    // attributes becomes FILE_ATTRIBUTE_NORMAL.
    basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    return ::SetFileInformationByHandle(file_.Get(), FileBasicInfo, &basic, sizeof basic)
               ? 0
               : ::GetLastError();
}

DWORD HiddenFile::Close() {
    return file_.Close() ? 0 : ::GetLastError();
}

void RemoveHiddenFilesLeftBehind(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + kPrefix + L"*" + kNewContent;
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        // Only hidden ones, a save's new file being hidden until it is complete: judged by
        // RemoveIfStillHidden, as the listing may be out of date by then.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            IsHiddenName(found.cFileName, kNewContent)) {
            RemoveIfStillHidden(folder + found.cFileName);
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

DWORD WriteAllTo(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const std::size_t chunk = bytes.size() < kWriteChunk ? bytes.size() : kWriteChunk;
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(chunk), &written, nullptr)) {
            return ::GetLastError();
        }
        if (written != chunk) {
            return ERROR_WRITE_FAULT;
        }
        bytes.remove_prefix(chunk);
    }
    return 0;
}

StepResult Flushed(HANDLE file) {
    return ::FlushFileBuffers(file) ? StepResult::Ok() : StepResult::WriteFailure(::GetLastError());
}

// Moving past the end does not grow the file by itself; SetSizeAndRewind follows this with
// SetEndOfFile to do so.
DWORD MoveTo(HANDLE file, std::uint64_t offset) {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN) ? 0 : ::GetLastError();
}

}  // namespace trov
