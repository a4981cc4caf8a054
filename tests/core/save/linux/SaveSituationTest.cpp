// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The situations of both systems (../SaveSituations.h), against the POSIX writer.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../SaveSituations.h"
#include "LogFileTestSupport.h"

namespace trov::logfile_test {
namespace {

using save_test::Before;
using save_test::Outcome;

void Prepare(Before before, const std::string& folder) {
    switch (before) {
        case Before::Nothing:
            return;
        case Before::OldLog:
            CreateFile(folder + "/log.txt", save_test::kOldText);
            return;
        // The hard link gives one inode two names, so a rename over log.txt alone would leave the
        // old text under other.txt.
        case Before::OldLogTwoNames:
            CreateFile(folder + "/log.txt", save_test::kOldText);
            ASSERT_EQ(::link((folder + "/log.txt").c_str(), (folder + "/other.txt").c_str()), 0);
            return;
        case Before::FolderAtTheName:
            ASSERT_EQ(::mkdir((folder + "/log.txt").c_str(), 0755), 0);
            return;
    }
}

TEST_F(LogFileTest, SituationsOfEverySystem) {
    int row = 0;
    for (const save_test::SaveSituation& situation : save_test::SaveSituations()) {
        SCOPED_TRACE(situation.name);
        // Each situation gets a folder of its own (row0, row1 and so on), so that what one save
        // leaves behind cannot show up in the entries of the next.
        const std::string folder = Path("row" + std::to_string(row++));
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        Prepare(situation.before, folder);
        // Taken after Prepare and before the save: a save that ends with the create error must
        // leave exactly these names, with no temporary file added.
        const std::set<std::string> before = Entries(folder);
        const bool hadLog = situation.before == Before::OldLog;
        const SaveOutcome outcome =
            Save(folder + "/" + std::string(situation.file), situation.text);
        if (situation.outcome == Outcome::CreateError) {
            EXPECT_EQ(outcome.ending, Ending::Create) << outcome.message;
            EXPECT_EQ(Entries(folder), before);
            // Where a folder stands at the name, there is no old text to compare.
            if (hadLog) {
                EXPECT_EQ(ReadFile(folder + "/log.txt"), save_test::kOldText);
            }
            continue;
        }
        EXPECT_EQ(outcome.ending, Ending::Ok) << outcome.message;
        // Each name that NamesOfTheLog gives must hold the new text. Comparing the whole sets
        // afterwards catches a lost name as well as a leftover file.
        std::set<std::string> names;
        for (const std::string_view name : save_test::NamesOfTheLog(situation.before)) {
            names.emplace(name);
            EXPECT_EQ(ReadFile(folder + "/" + std::string(name)), situation.text) << name;
        }
        EXPECT_EQ(Entries(folder), names) << "something else is left in the folder";
    }
}

}  // namespace
}  // namespace trov::logfile_test
