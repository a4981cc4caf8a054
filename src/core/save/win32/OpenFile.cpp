// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "OpenFile.h"

namespace trov {

DWORD OpenForSaving(const std::wstring& path, Win32Handle& file) {
    return WhileInUse([&] {
        // A failed attempt leaves the handle not open, so the next assignment swaps out nothing
        // that needs closing and GetLastError() still tells of CreateFileW.
        file = Win32Handle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return file.IsOpen() ? DWORD{0} : ::GetLastError();
    });
}

// A file index is unique only within its volume, hence the serial number.
bool SameFile(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other) {
    return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

}  // namespace trov
