// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The Windows writer's promises that the other tests do not hold: hidden names that no save
// repeats, the attributes that a replaced log keeps, and the limit for a pipe that is read
// slowly.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "FolderWatch.h"
#include "Win32TestFolder.h"

namespace trov::win32_test {
namespace {

constexpr std::string_view kOld = "1\r\n2\r\n3\r\n";

bool IsLog(const std::wstring& name) {
    return name == L"log.txt" || name == L"other.txt";
}

// Every save gives its files names that nobody can tell in advance: in one process, saves one
// after another (new files and kept copies alike) never give a name twice. More saves than a
// hexadecimal digit has values, so that names drawn from too few bits must repeat.
TEST(LogFileWin32Promise, HiddenNamesAreNeverTheSameTwice) {
    constexpr int kSaves = 32;
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "written in place" : "replaced");
        const TestFolder folder;
        WriteBytes(folder / L"log.txt", kOld);
        if (secondName) {
            ASSERT_TRUE(::CreateHardLinkW((folder / L"other.txt").c_str(),
                                          (folder / L"log.txt").c_str(), nullptr));
        }
        FolderWatch watch(folder.Path());
        for (int save = 0; save < kSaves; ++save) {
            ASSERT_EQ(Save(folder / L"log.txt", std::string(10 + save, 'n')), "ok");
        }
        std::vector<std::wstring> names;
        for (const Change& change : watch.Changes()) {
            if (change.action == FILE_ACTION_ADDED && !IsLog(change.name)) {
                names.push_back(change.name);
            }
        }
        SCOPED_TRACE(testing::PrintToString(names));
        EXPECT_GE(names.size(), static_cast<std::size_t>(kSaves));
        EXPECT_EQ(std::set<std::wstring>(names.begin(), names.end()).size(), names.size())
            << "a hidden name came twice";
    }
}

// A replaced log takes over the attributes that say how the system treats it (archive, not
// indexed, temporary); the new content alone is what changes.
TEST(LogFileWin32Promise, ReplacedLogKeepsItsAttributes) {
    std::string unkept;
    for (const DWORD attributes :
         {DWORD{FILE_ATTRIBUTE_ARCHIVE}, DWORD{FILE_ATTRIBUTE_NOT_CONTENT_INDEXED},
          DWORD{FILE_ATTRIBUTE_TEMPORARY}}) {
        SCOPED_TRACE(attributes);
        const TestFolder folder;
        WriteBytes(folder / L"log.txt", kOld, attributes);
        const DWORD before = ::GetFileAttributesW((folder / L"log.txt").c_str());
        ASSERT_NE(before, INVALID_FILE_ATTRIBUTES);
        if ((before & attributes) != attributes) {
            unkept += " " + std::to_string(attributes);
            continue;
        }
        ASSERT_EQ(Save(folder / L"log.txt", "new\r\n"), "ok");
        EXPECT_EQ(::GetFileAttributesW((folder / L"log.txt").c_str()), before);
        EXPECT_EQ(ReadBytes(folder / L"log.txt"), "new\r\n");
    }
    if (!unkept.empty()) {
        GTEST_SKIP() << "this file system does not keep the attributes" << unkept;
    }
}

// A reader that takes 8 KB a second would keep this save going for about twelve seconds; the
// save ends with the write error instead, once its overall limit for a pipe (a few seconds) has
// passed.
TEST(LogFileWin32Promise, SlowlyReadPipeGivesTheWriteErrorAfterTheOverallLimit) {
    const std::string log(96 << 10, '\xE0');
    const std::wstring name = L"\\\\.\\pipe\\trov-slow-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE server = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX,
                                             PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    std::atomic<bool> saved{false};
    std::size_t received = 0;
    std::thread reader([&] {
        ::ConnectNamedPipe(server, nullptr);
        char chunk[4096];
        DWORD got = 0;
        while (!saved) {
            ::Sleep(500);
            if (!::ReadFile(server, chunk, sizeof chunk, &got, nullptr) || got == 0) {
                break;
            }
            received += got;
        }
    });
    const std::string outcome = Save(name, log);
    saved = true;
    ::DisconnectNamedPipe(server);
    reader.join();
    ::CloseHandle(server);
    EXPECT_EQ(outcome, "write: Stream write error");
    EXPECT_LT(received, log.size());
}

}  // namespace
}  // namespace trov::win32_test
