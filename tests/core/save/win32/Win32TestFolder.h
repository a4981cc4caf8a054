// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace trov::win32_test {

// UTF-8 and UTF-16 by the system's converter, for paths in tests.
std::wstring Wide(std::string_view text);
std::string Utf8(std::wstring_view text);

// The system's description of an error code, as the create error shows it: FormatMessageW
// without the final blanks and full stop.
std::string SystemDescription(DWORD error);

// Saves the bytes to the path and tells how that ended: "ok", or the kind of error and its
// message ("create: ...", "write: ...").
std::string Save(const std::wstring& path, std::string_view bytes);

// The whole content of a file; throws std::runtime_error when it cannot be read.
std::string ReadBytes(const std::wstring& path);
// Creates or overwrites a file with exactly these bytes and these attributes.
void WriteBytes(const std::wstring& path, std::string_view bytes,
                DWORD attributes = FILE_ATTRIBUTE_NORMAL);

// What a folder holds: each name (hidden ones too) with its attributes and, for a file, its
// bytes. Two snapshots are equal when nothing in the folder changed.
struct Entry {
    DWORD attributes;
    std::string bytes;
    bool operator==(const Entry&) const = default;
};
// How a failing test shows an entry.
inline void PrintTo(const Entry& entry, std::ostream* out) {
    *out << "{attributes 0x" << std::hex << entry.attributes << std::dec << ", "
         << entry.bytes.size() << " bytes}";
}
using Snapshot = std::map<std::wstring, Entry>;
Snapshot SnapshotOf(const std::wstring& folder);

// A fresh folder under the system's folder for temporary files, removed with all it holds.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The absolute path of the folder, with a final "\".
    const std::wstring& Path() const { return path_; }
    std::wstring operator/(std::wstring_view name) const { return path_ + std::wstring(name); }

private:
    std::wstring path_;
};

}  // namespace trov::win32_test
