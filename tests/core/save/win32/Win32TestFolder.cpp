// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "Win32TestFolder.h"

#include <stdexcept>

#include <trov/Errors.h>
#include <trov/LogFile.h>

namespace trov::win32_test {

// UTF-16 never needs more units than UTF-8 has bytes, so text.size() is room enough; the result is
// then cut to the length returned. A two-byte Cyrillic letter, for example, leaves one unit.
std::wstring Wide(std::string_view text) {
    std::wstring wide(text.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                             wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

// One UTF-16 unit takes at most three UTF-8 bytes, and a surrogate pair takes four for its two
// units, so three times the size suffices.
std::string Utf8(std::wstring_view text) {
    std::string narrow(text.size() * 3, '\0');
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                              static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(length));
    return narrow;
}

std::string SystemDescription(DWORD error) {
    wchar_t buffer[512] = {};
    ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     buffer, 512, nullptr);
    std::wstring text = buffer;
    // System messages usually end in a full stop and a line break, so ". \r\n" is stripped from
    // the back one character at a time. If FormatMessageW fails, the zeroed buffer gives an empty
    // text.
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.')) {
        text.pop_back();
    }
    return Utf8(text);
}

// Both error kinds become text, so a test can compare any ending with one string. Other exceptions
// pass through to the caller.
std::string Save(const std::wstring& path, std::string_view bytes) {
    try {
        WriteLogFile(Utf8(path), bytes);
        return "ok";
    } catch (const EFileCreateError& error) {
        return "create: " + error.Message();
    } catch (const EStreamWriteError& error) {
        return "write: " + error.Message();
    }
}

std::string ReadBytes(const std::wstring& path) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open " + Utf8(path));
    }
    std::string bytes;
    char chunk[65536];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with zero bytes, hence the second condition.
    while (::ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) {
        bytes.append(chunk, read);
    }
    ::CloseHandle(file);
    return bytes;
}

void WriteBytes(const std::wstring& path, std::string_view bytes, DWORD attributes) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // The order matters: an invalid handle stops the chain before WriteFile, and the last
    // comparison catches a short write.
    const bool ok =
        file != INVALID_HANDLE_VALUE &&
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    ::CloseHandle(file);
    // The attributes are set last, once the content is written and the handle closed.
    if (!ok || !::SetFileAttributesW(path.c_str(), attributes)) {
        throw std::runtime_error("cannot write " + Utf8(path));
    }
}

// The folder must end in "\", since "*" and the names are appended directly. A missing folder
// gives an empty snapshot, so a save into one can be compared before and after.
Snapshot SnapshotOf(const std::wstring& folder) {
    Snapshot snapshot;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return snapshot;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") {
            // In a do-while loop, continue goes to the condition, so the search still moves on.
            continue;
        }
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Subfolders are recorded by attributes alone, with empty bytes; their contents are not
        // visited.
        snapshot[name] = {found.dwFileAttributes, isFolder ? "" : ReadBytes(folder + name)};
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return snapshot;
}

namespace {

// Works depth first, because RemoveDirectoryW takes only an empty folder. Attributes are reset
// before deletion, as DeleteFileW refuses read-only files. Failures are ignored, so a file still
// held open can leave its folder behind.
void RemoveAll(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + name;
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveAll(path + L"\\");
            } else {
                ::DeleteFileW(path.c_str());
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}

}  // namespace

TestFolder::TestFolder() {
    wchar_t temporary[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temporary);
    // The tick count is just a starting number. If the name for 5000 is taken, 5001 is tried next;
    // any error other than an existing name throws, which keeps the loop from running forever.
    for (unsigned attempt = ::GetTickCount();; ++attempt) {
        path_ = std::wstring(temporary) + L"trov-test-" + std::to_wstring(::GetCurrentProcessId()) +
                L"-" + std::to_wstring(attempt) + L"\\";
        if (::CreateDirectoryW(path_.c_str(), nullptr)) {
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            throw std::runtime_error("cannot create " + Utf8(path_));
        }
    }
}

TestFolder::~TestFolder() {
    RemoveAll(path_);
}

}  // namespace trov::win32_test
