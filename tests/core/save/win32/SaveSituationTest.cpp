// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The situations of every system (../SaveSituations.h), against the Win32 writer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "../SaveSituations.h"
#include "Win32TestFolder.h"

namespace trov::win32_test {
namespace {

using save_test::Before;
using save_test::Outcome;

// A failed ASSERT_TRUE returns from the function it stands in, which gtest permits only in one
// returning void. That is why the folder is set up here and no value is handed back.
void Prepare(Before before, const TestFolder& folder) {
    switch (before) {
        case Before::Nothing:
            return;
        case Before::OldLog:
            WriteBytes(folder / L"log.txt", save_test::kOldText);
            return;
        case Before::OldLogTwoNames:
            WriteBytes(folder / L"log.txt", save_test::kOldText);
            ASSERT_TRUE(::CreateHardLinkW((folder / L"other.txt").c_str(),
                                          (folder / L"log.txt").c_str(), nullptr));
            return;
        case Before::FolderAtTheName:
            ASSERT_TRUE(::CreateDirectoryW((folder / L"log.txt").c_str(), nullptr));
            return;
    }
}

// The name saved to, in UTF-16; a NUL byte stays in it.
std::wstring WideName(std::string_view name) {
    // Each char becomes one UTF-16 unit without decoding, so this suits ASCII names. Building from
    // the iterator pair takes the length from the view, where a C string would end at the first
    // NUL.
    return std::wstring(name.begin(), name.end());
}

TEST(LogFileWin32, SituationsOfEverySystem) {
    for (const save_test::SaveSituation& situation : save_test::SaveSituations()) {
        SCOPED_TRACE(situation.name);
        const TestFolder folder;
        Prepare(situation.before, folder);
        // Taken after Prepare, so a refused save is compared with the prepared folder, old log
        // included.
        const Snapshot before = SnapshotOf(folder.Path());
        const std::string ending = Save(folder / WideName(situation.file), situation.text);
        if (situation.outcome == Outcome::CreateError) {
            // rfind from position 0 can match only at the start, so this tests the prefix and
            // leaves the system's message open.
            EXPECT_EQ(ending.rfind("create: ", 0), 0u) << ending;
            EXPECT_EQ(SnapshotOf(folder.Path()), before);
            continue;
        }
        EXPECT_EQ(ending, "ok");
        const Snapshot after = SnapshotOf(folder.Path());
        // The count rules out extra files, and the loop below then reads the text through every
        // listed name.
        EXPECT_EQ(after.size(), save_test::NamesOfTheLog(situation.before).size())
            << "something else is left in the folder";
        for (const std::string_view name : save_test::NamesOfTheLog(situation.before)) {
            EXPECT_EQ(ReadBytes(folder / WideName(name)), situation.text) << name;
        }
    }
}

}  // namespace
}  // namespace trov::win32_test
