// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The situations that a save meets on every system, in one table: each system's tests set the
// folder up with their own calls and run the same rows against their own writer.
#pragma once

#include <string_view>
#include <vector>

namespace trov::save_test {

// What the folder holds before the save.
enum class Before {
    Nothing,          // nothing
    OldLog,           // log.txt, holding kOldText
    OldLogTwoNames,   // log.txt and other.txt, one file holding kOldText
    FolderAtTheName,  // a folder named log.txt
};

enum class Outcome {
    Saved,        // every name of the file holds the text; nothing else is left in the folder
    CreateError,  // the create error; the folder as it was
};

struct SaveSituation {
    const char* name;
    Before before;
    std::string_view file;  // the name saved to, in the folder
    std::string_view text;
    Outcome outcome;
};

inline constexpr std::string_view kOldText = "1\r\n2\r\n3\r\n-1\r\n2\r\n0,5\r\n";
inline constexpr std::string_view kNewText = "42\r\n3\r\n45\r\n39\r\n126\r\n14\r\n";

inline const std::vector<SaveSituation>& SaveSituations() {
    static const std::vector<SaveSituation> rows = {
        {"a new log", Before::Nothing, "log.txt", kNewText, Outcome::Saved},
        {"a log replaced", Before::OldLog, "log.txt", kNewText, Outcome::Saved},
        {"an empty log replacing one", Before::OldLog, "log.txt", "", Outcome::Saved},
        {"a log with two names, written in place", Before::OldLogTwoNames, "log.txt", kNewText,
         Outcome::Saved},
        {"a folder at the name", Before::FolderAtTheName, "log.txt", kNewText,
         Outcome::CreateError},
        {"a folder that does not exist", Before::Nothing, "missing/log.txt", kNewText,
         Outcome::CreateError},
        {"a NUL byte in the name", Before::OldLog, std::string_view("log.txt\0.bak", 12), kNewText,
         Outcome::CreateError},
    };
    return rows;
}

// The names that hold the file saved to, after a save that succeeded.
inline std::vector<std::string_view> NamesOfTheLog(Before before) {
    if (before == Before::OldLogTwoNames) {
        return {"log.txt", "other.txt"};
    }
    return {"log.txt"};
}

}  // namespace trov::save_test
