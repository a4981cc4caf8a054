// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <trov/LogFile.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include <trov/Errors.h>

#include "Win32Handle.h"
#include "Win32Path.h"
#include "Win32TemporaryFile.h"
#include "Win32Text.h"

namespace trov {
namespace {

// The existing target, opened as the program always opened the file it saves to (read and
// write, no sharing), so that it fails for the same reasons: read-only, in use, a folder.
// Not open when there is no such file.
Win32Handle OpenExisting(const std::wstring& path) {
    Win32Handle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen() && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        throw Win32CreateFailure{::GetLastError()};
    }
    return file;
}

LARGE_INTEGER Offset(std::size_t value) {
    LARGE_INTEGER offset{};
    offset.QuadPart = static_cast<LONGLONG>(value);
    return offset;
}

// Sets the file's end at `size`; the next write goes to its start.
bool SetSizeAndRewind(HANDLE file, std::size_t size) {
    return ::SetFilePointerEx(file, Offset(size), nullptr, FILE_BEGIN) && ::SetEndOfFile(file) &&
           ::SetFilePointerEx(file, Offset(0), nullptr, FILE_BEGIN);
}

// Writes the bytes over the old content of the open file and cuts off what is left of it. The
// file first grows to the new size where that is larger, so that a full disk is found before
// the old content is touched.
void Overwrite(Win32Handle& file, std::size_t oldSize, std::string_view bytes) {
    if (bytes.size() > oldSize && !SetSizeAndRewind(file.Get(), bytes.size())) {
        SetSizeAndRewind(file.Get(), oldSize);
        throw EStreamWriteError();
    }
    if (!WriteAllTo(file.Get(), bytes) || !SetSizeAndRewind(file.Get(), bytes.size()) ||
        !::FlushFileBuffers(file.Get()) || !file.Close()) {
        throw EStreamWriteError();
    }
}

std::size_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return (static_cast<std::size_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

void OverwriteByName(const std::wstring& target, std::string_view bytes) {
    Win32Handle file = OpenExisting(target);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.IsOpen() || !::GetFileInformationByHandle(file.Get(), &info)) {
        throw Win32CreateFailure{file.IsOpen() ? ::GetLastError() : ERROR_FILE_NOT_FOUND};
    }
    Overwrite(file, SizeOf(info), bytes);
}

// After a failed ReplaceFileW: where the old file went to the backup name and the target name is
// free, the old file gets its name back.
void RestoreFromBackup(const std::wstring& target, const std::wstring& backup) {
    if (::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES &&
        ::GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES) {
        ::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    }
}

// Swaps the complete temporary file in for the existing target. ReplaceFileW keeps the target's
// attributes, access control list, creation time and other streams. Returns false where the
// target cannot be removed (no right to delete it, say), which leaves everything unchanged.
bool SwapIn(Win32TemporaryFile& temporary, const std::wstring& target) {
    const std::wstring backup = BackupNameIn(FolderOf(target));
    if (::ReplaceFileW(target.c_str(), temporary.Path().c_str(), backup.c_str(), 0, nullptr,
                       nullptr)) {
        temporary.Keep();
        ::DeleteFileW(backup.c_str());
        return true;
    }
    const DWORD error = ::GetLastError();
    RestoreFromBackup(target, backup);
    if (error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_ACCESS_DENIED) {
        return false;
    }
    throw EStreamWriteError();
}

// Replaces the existing regular file `file` (at `target`) with a new one holding the bytes,
// written in place only where the folder takes no new file or the target cannot be removed.
void ReplaceExisting(Win32Handle& file, const BY_HANDLE_FILE_INFORMATION& info,
                     const std::wstring& target, std::string_view bytes) {
    const std::wstring folder = FolderOf(target);
    RemoveLeftoverTemporaryFiles(folder);
    std::optional<Win32TemporaryFile> temporary;
    try {
        temporary.emplace(folder);
    } catch (const Win32CreateFailure& failure) {
        if (failure.error != ERROR_ACCESS_DENIED) {
            throw;
        }
        Overwrite(file, SizeOf(info), bytes);
        return;
    }
    if (!temporary->Complete(bytes)) {
        throw EStreamWriteError();
    }
    file.Close();  // ReplaceFileW opens the target itself
    if (!SwapIn(*temporary, target)) {
        temporary.reset();
        OverwriteByName(target, bytes);
    }
}

void WriteNew(const std::wstring& path, std::string_view bytes) {
    const std::wstring target = FullPathOf(path);
    const std::wstring folder = FolderOf(target);
    RemoveLeftoverTemporaryFiles(folder);
    Win32TemporaryFile temporary(folder);
    if (!temporary.Complete(bytes)) {
        throw EStreamWriteError();
    }
    if (!::MoveFileExW(temporary.Path().c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw Win32CreateFailure{::GetLastError()};
    }
    temporary.Keep();
}

void WriteExisting(Win32Handle& file, const std::wstring& path, std::string_view bytes) {
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) {
        // A device or a pipe is written to as it is, never replaced.
        if (!WriteAllTo(file.Get(), bytes) || !file.Close()) {
            throw EStreamWriteError();
        }
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.Get(), &info)) {
        throw Win32CreateFailure{::GetLastError()};
    }
    // A read-only, hidden or system file is refused, as creating over it always was; checked
    // here too because the open above is not refused everywhere (an administrator under wine).
    constexpr DWORD kRefused =
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((info.dwFileAttributes & kRefused) != 0) {
        throw Win32CreateFailure{ERROR_ACCESS_DENIED};
    }
    // A file with several names stays the same file, so that every name shows the new content.
    if (info.nNumberOfLinks > 1) {
        Overwrite(file, SizeOf(info), bytes);
        return;
    }
    const std::wstring final = FinalPathOf(file.Get());
    ReplaceExisting(file, info, final.empty() ? FullPathOf(path) : final, bytes);
}

std::wstring WidePath(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        throw Win32CreateFailure{ERROR_INVALID_NAME};
    }
    return WideFromUtf8(path);
}

// The path as the user sees it in a message: made absolute by the system. A NUL byte, which no
// file name can hold, shows as "?"; text that is not UTF-8 is shown as it came.
std::string AbsolutePath(std::string path) {
    std::replace(path.begin(), path.end(), '\0', '?');
    try {
        return Utf8FromWide(FullPathOf(WideFromUtf8(path)));
    } catch (const Win32CreateFailure&) {
        return path;
    }
}

}  // namespace

void WriteLogFile(const std::string& path, std::string_view bytes) {
    try {
        const std::wstring widePath = WidePath(path);
        Win32Handle existing = OpenExisting(widePath);
        if (existing.IsOpen()) {
            WriteExisting(existing, widePath, bytes);
        } else {
            WriteNew(widePath, bytes);
        }
    } catch (const Win32CreateFailure& failure) {
        throw EFileCreateError("Cannot create file \"" + AbsolutePath(path) + "\". " +
                               DescribeSystemError(failure.error));
    }
}

}  // namespace trov
