// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "Win32Path.h"

namespace trov {

std::wstring FullPathOf(const std::wstring& path) {
    // On success the length leaves out the NUL and is below size; otherwise it is the size to
    // retry with. A result of 300 characters first reports 301, then fits.
    for (DWORD size = MAX_PATH;;) {
        std::wstring full(size, L'\0');
        const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
        if (length == 0) {
            return path;
        }
        if (length < size) {
            full.resize(length);
            return full;
        }
        size = length;  // the size needed, the terminating NUL included
    }
}

std::wstring FinalPathOf(HANDLE file) {
    for (DWORD size = MAX_PATH;;) {
        std::wstring final(size, L'\0');
        const DWORD length = ::GetFinalPathNameByHandleW(file, final.data(), size,
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            return {};
        }
        if (length < size) {
            final.resize(length);
            return final;
        }
        // One more than reported, so that the next length can be below size even where the count
        // leaves out the NUL; otherwise the loop could repeat without end.
        size = length + 1;
    }
}

std::wstring FolderOf(const std::wstring& path) {
    const auto separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring DisplayPath(const std::wstring& path) {
    const std::wstring_view prefix = L"\\\\?\\";
    const std::wstring_view unc = L"UNC\\";
    if (path.rfind(prefix, 0) != 0) {
        return path;
    }
    if (path.compare(prefix.size(), unc.size(), unc) == 0) {
        return L"\\\\" + path.substr(prefix.size() + unc.size());
    }
    // In "\\?\C:\dir" the colon stands at index 5, right after the drive letter. A volume name
    // such as "\\?\Volume{...}\" has none there and keeps its prefix, without which it would read
    // as a relative path.
    const bool drive = path.size() >= prefix.size() + 2 && path[prefix.size() + 1] == L':';
    return drive ? path.substr(prefix.size()) : path;
}

}  // namespace trov
