// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The save writer on Windows, in the situations a user meets: new files, replaced files, files
// the system refuses (read-only, hidden, in use, a folder, a missing folder), odd paths; run
// under wine on Linux. Each save is checked against a snapshot of its folder taken before.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <trov/Errors.h>
#include <trov/LogFile.h>

#include "Win32TestFolder.h"

namespace trov::win32_test {
namespace {

// The worked example of a saved log: six lines in code page 1251, each ended by CR LF.
constexpr std::string_view kLog =
    "\xF7\xE8\xF1\xEB\xEE A=2\r\n"
    "\xF7\xE8\xF1\xEB\xEE B=3\r\n"
    "5 - \xF1\xF3\xEC\xEC\xE0\r\n"
    "-1 - \xF0\xE0\xE7\xED\xEE\xF1\xF2\xFC\r\n"
    "6 - \xEF\xF0\xEE\xE8\xE7\xE2\xE5\xE4\xE5\xED\xE8\xE5\r\n"
    "0,666666666666667 - \xF7\xE0\xF1\xF2\xED\xEE\xE5\r\n";

std::string CreateError(const std::wstring& absolutePath, DWORD error) {
    return "create: Cannot create file \"" + Utf8(absolutePath) + "\". " + SystemDescription(error);
}

std::wstring FolderOf(const std::wstring& path) {
    return path.substr(0, path.rfind(L'\\') + 1);
}

// Opens a file as another program would; the handle is closed when the test is done with it.
HANDLE OpenAsOtherProgram(const std::wstring& path, DWORD share) {
    return ::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Another program's open handle on the target for the time of a save.
struct HeldOpen {
    bool held = false;
    DWORD share = 0;  // the sharing it grants
};

struct Situation {
    const char* name;
    std::function<void(const TestFolder&)> prepare;  // sets up the folder
    std::wstring target;  // in the test folder; "\" as the system writes it
    DWORD error;          // the system's error behind the create error; 0 when the save succeeds
    HeldOpen heldOpen = {};
};

void OldFile(const TestFolder& folder, DWORD attributes) {
    WriteBytes(folder / L"log.txt", "the old content\r\n", attributes);
}

const std::vector<Situation>& Situations() {
    static const std::vector<Situation> situations = {
        {"NewFile", [](auto&) {}, L"log.txt", 0},
        {"NewFileWithCyrillicName", [](auto&) {}, L"Отчёт за май.txt", 0},
        {"NewFileInSubfolderNamedWithSlash",
         [](const TestFolder& f) { ::CreateDirectoryW((f / L"sub").c_str(), nullptr); },
         L"sub\\log.txt", 0},
        {"ReplacesLongerFile",
         [](const TestFolder& f) { WriteBytes(f / L"log.txt", std::string(5000, 'x')); },
         L"log.txt", 0},
        {"ReplacesShorterFile", [](const TestFolder& f) { OldFile(f, FILE_ATTRIBUTE_NORMAL); },
         L"log.txt", 0},
        {"ReplacesEmptyFile", [](const TestFolder& f) { WriteBytes(f / L"log.txt", ""); },
         L"log.txt", 0},
        {"ReadOnlyFile", [](const TestFolder& f) { OldFile(f, FILE_ATTRIBUTE_READONLY); },
         L"log.txt", ERROR_ACCESS_DENIED},
        {"HiddenFile", [](const TestFolder& f) { OldFile(f, FILE_ATTRIBUTE_HIDDEN); }, L"log.txt",
         ERROR_ACCESS_DENIED},
        {"SystemFile", [](const TestFolder& f) { OldFile(f, FILE_ATTRIBUTE_SYSTEM); }, L"log.txt",
         ERROR_ACCESS_DENIED},
        {"MissingFolder", [](auto&) {}, L"missing\\log.txt", ERROR_PATH_NOT_FOUND},
        {"MissingFolderWithCyrillicName", [](auto&) {}, L"Папка\\log.txt", ERROR_PATH_NOT_FOUND},
        {"TargetIsFolder",
         [](const TestFolder& f) { ::CreateDirectoryW((f / L"log.txt").c_str(), nullptr); },
         L"log.txt", ERROR_ACCESS_DENIED},
        {"FileInUseWithoutSharing",
         [](const TestFolder& f) { OldFile(f, FILE_ATTRIBUTE_NORMAL); },
         L"log.txt",
         ERROR_SHARING_VIOLATION,
         {true, 0}},
        {"FileInUseSharedForAll",
         [](const TestFolder& f) { OldFile(f, FILE_ATTRIBUTE_NORMAL); },
         L"log.txt",
         ERROR_SHARING_VIOLATION,
         {true, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}},
    };
    return situations;
}

// A successful save changes exactly the target, which then holds the bytes and is an ordinary
// visible file; a failed one changes nothing, and neither leaves a temporary file behind.
TEST(LogFileWin32, SavesOrRefusesAndLeavesTheFolderAsItShould) {
    for (const Situation& situation : Situations()) {
        SCOPED_TRACE(situation.name);
        const TestFolder folder;
        situation.prepare(folder);
        const std::wstring target = folder / situation.target;
        const Snapshot before = SnapshotOf(FolderOf(target));

        const HANDLE held = situation.heldOpen.held
                                ? OpenAsOtherProgram(target, situation.heldOpen.share)
                                : INVALID_HANDLE_VALUE;
        ASSERT_EQ(situation.heldOpen.held, held != INVALID_HANDLE_VALUE);
        const std::string outcome = Save(target, kLog);
        if (held != INVALID_HANDLE_VALUE) {
            ::CloseHandle(held);
        }

        Snapshot after = SnapshotOf(FolderOf(target));
        if (situation.error != 0) {
            EXPECT_EQ(outcome, CreateError(target, situation.error));
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(outcome, "ok");
        const std::wstring name = target.substr(target.rfind(L'\\') + 1);
        ASSERT_EQ(after.count(name), 1u);
        EXPECT_EQ(after[name].bytes, kLog);
        EXPECT_EQ(after[name].attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0u);
        after.erase(name);
        Snapshot expected = before;
        expected.erase(name);
        EXPECT_EQ(after, expected);
    }
}

// The file holds the bytes exactly: no byte-order mark, no change of line ends, nothing added,
// whether the file is new or replaces an old one.
TEST(LogFileWin32, WritesTheBytesExactly) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty log", ""},
        {"worked example", std::string(kLog)},
        {"no final line break", "\xF7\xE8\xF1\xEB\xEE A=2\r\n\xF7\xE8\xF1\xEB\xEE B="},
        {"bare LF and CR kept", "a\nb\rc\r\n"},
        {"every byte value", everyByte},
        {"three megabytes", std::string(3 << 20, '\xE0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestFolder folder;
        ASSERT_EQ(Save(folder / L"new.txt", c.bytes), "ok");
        EXPECT_EQ(ReadBytes(folder / L"new.txt"), c.bytes);
        WriteBytes(folder / L"old.txt", std::string(4 << 20, 'x'));
        ASSERT_EQ(Save(folder / L"old.txt", c.bytes), "ok");
        EXPECT_EQ(ReadBytes(folder / L"old.txt"), c.bytes);
    }
}

// A file with a second name stays one file: both names show the new content.
TEST(LogFileWin32, KeepsAHardLinkedFileOneFile) {
    const TestFolder folder;
    WriteBytes(folder / L"log.txt", std::string(100, 'x'));
    ASSERT_TRUE(
        ::CreateHardLinkW((folder / L"other.txt").c_str(), (folder / L"log.txt").c_str(), nullptr));
    for (const std::string& bytes : {std::string(kLog), std::string(300, 'y'), std::string()}) {
        ASSERT_EQ(Save(folder / L"log.txt", bytes), "ok");
        EXPECT_EQ(ReadBytes(folder / L"log.txt"), bytes);
        EXPECT_EQ(ReadBytes(folder / L"other.txt"), bytes);
    }
    EXPECT_EQ(SnapshotOf(folder.Path()).size(), 2u);
}

// Paths the system cannot take, and paths it resolves itself: the create error names the path
// made absolute, with a NUL byte shown as "?".
TEST(LogFileWin32, ReportsPathsTheSystemCannotTake) {
    const TestFolder folder;
    const std::string base = Utf8(folder.Path());
    const struct {
        const char* name;
        std::string path;
        std::string shown;
        DWORD error;
    } cases[] = {
        {"NUL byte", base + std::string("a\0b.txt", 7), base + "a?b.txt", ERROR_INVALID_NAME},
        {"not UTF-8", base + "\xFF.txt", base + "\xFF.txt", ERROR_NO_UNICODE_TRANSLATION},
        {"dot-dot into a missing folder", base + "sub\\..\\missing\\x.txt", base + "missing\\x.txt",
         ERROR_PATH_NOT_FOUND},
        {"forward slashes", base + "missing/x.txt", base + "missing\\x.txt", ERROR_PATH_NOT_FOUND},
        {"dot-dot in a path longer than MAX_PATH",
         base + "sub\\..\\" + std::string(200, 'm') + "\\" + std::string(200, 'n') + "\\x.txt",
         base + std::string(200, 'm') + "\\" + std::string(200, 'n') + "\\x.txt",
         ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WriteLogFile(c.path, kLog);
            ADD_FAILURE() << "saved";
        } catch (const EFileCreateError& error) {
            EXPECT_EQ(error.Message(),
                      "Cannot create file \"" + c.shown + "\". " + SystemDescription(c.error));
        }
    }
    EXPECT_TRUE(SnapshotOf(folder.Path()).empty());
}

// A relative path is taken against the current folder, also in the create error.
TEST(LogFileWin32, TakesARelativePathAgainstTheCurrentFolder) {
    const TestFolder folder;
    wchar_t saved[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryW(MAX_PATH + 1, saved);
    ASSERT_TRUE(::SetCurrentDirectoryW(folder.Path().c_str()));
    const std::string created = Save(L"log.txt", kLog);
    const std::string refused = Save(L"missing\\log.txt", kLog);
    ::SetCurrentDirectoryW(saved);

    EXPECT_EQ(created, "ok");
    EXPECT_EQ(ReadBytes(folder / L"log.txt"), kLog);
    EXPECT_EQ(refused, CreateError(folder / L"missing\\log.txt", ERROR_PATH_NOT_FOUND));
}

// A path relative to the current folder of another drive than the current one ("C:log.txt"):
// the system takes it against the folder it keeps for that drive (the variable "=C:"), and so
// does the save, which makes its new file beside the log, not in the current folder, and removes
// what killed saves left there.
TEST(LogFileWin32, TakesADriveRelativePathAgainstThatDrivesFolder) {
    const TestFolder folder;
    const std::wstring drive = folder.Path().substr(0, 2);
    wchar_t current[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryW(MAX_PATH + 1, current);
    if (drive[1] != L':' ||
        ::CompareStringOrdinal(current, 2, drive.c_str(), 2, TRUE) == CSTR_EQUAL) {
        GTEST_SKIP() << "the current folder is on the drive of the temporary folder";
    }
    const std::wstring variable = L"=" + drive;
    const std::wstring kept = folder.Path().substr(0, folder.Path().size() - 1);
    ASSERT_TRUE(::SetEnvironmentVariableW(variable.c_str(), kept.c_str()));
    WriteBytes(folder / L"~trov0123456789abcdef.tmp", "left", FILE_ATTRIBUTE_HIDDEN);
    const std::string outcome = Save(drive + L"log.txt", kLog);
    ::SetEnvironmentVariableW(variable.c_str(), nullptr);

    EXPECT_EQ(outcome, "ok");
    const Snapshot after = SnapshotOf(folder.Path());
    EXPECT_EQ(after.size(), 1u) << "what a killed save left is still there";
    ASSERT_EQ(after.count(L"log.txt"), 1u);
    EXPECT_EQ(after.at(L"log.txt").bytes, kLog);
}

// A device is written to as it is; nothing is created for it.
TEST(LogFileWin32, WritesToADevice) {
    EXPECT_EQ(Save(L"NUL", kLog), "ok");
}

// Temporary files that a killed save left behind (hidden, named as the writer names them) go
// with the next save into their folder; anything else stays, and so does one still in use.
TEST(LogFileWin32, RemovesTemporaryFilesLeftBehind) {
    const TestFolder folder;
    const struct {
        const wchar_t* name;
        DWORD attributes;
        bool removed;
    } files[] = {
        {L"~trov0123456789abcdef.tmp", FILE_ATTRIBUTE_HIDDEN, true},
        {L"~trovfedcba9876543210.tmp", FILE_ATTRIBUTE_NORMAL, false},
        {L"~trov0123.tmp", FILE_ATTRIBUTE_HIDDEN, false},
        {L"~trov0123456789abcdeg.tmp", FILE_ATTRIBUTE_HIDDEN, false},
        {L"~trov0123456789abcdef.bak", FILE_ATTRIBUTE_HIDDEN, false},
        {L"notes.tmp", FILE_ATTRIBUTE_HIDDEN, false},
        {L"~trov00000000000000aa.tmp", FILE_ATTRIBUTE_HIDDEN, false},  // held open below
    };
    for (const auto& file : files) {
        WriteBytes(folder / file.name, "left", file.attributes);
    }
    const HANDLE inUse = OpenAsOtherProgram(folder / L"~trov00000000000000aa.tmp", 0);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Save(folder / L"log.txt", kLog), "ok");
    ::CloseHandle(inUse);

    const Snapshot after = SnapshotOf(folder.Path());
    for (const auto& file : files) {
        EXPECT_EQ(after.count(file.name), file.removed ? 0u : 1u) << Utf8(file.name);
    }
    EXPECT_EQ(after.size(), std::size(files));  // the removed one gone, log.txt added
}

}  // namespace
}  // namespace trov::win32_test
