// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Faults injected at every system call of a save, one at a time (strace's fault injection):
// each save ends with the new log whole and success, or with the old log whole and an error;
// never with a torn log, and after the next save never with a hidden file.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LogFileTestSupport.h"
#include "SaveTrace.h"

namespace trov::logfile_test {
namespace {

namespace fs = std::filesystem;

// Calls that only the run-time library makes on its own behalf (memory, signals, the markers);
// a fault there is not one the save meets.
const std::set<std::string> kNotTheSaves = {"mmap",
                                            "munmap",
                                            "mprotect",
                                            "brk",
                                            "madvise",
                                            "mremap",
                                            "futex",
                                            "rt_sigprocmask",
                                            "rt_sigaction",
                                            "rt_sigtimedwait",
                                            "sched_yield",
                                            "exit_group",
                                            "getpid",
                                            "gettid",
                                            "getrandom",
                                            "clock_gettime",
                                            "clock_nanosleep",
                                            "nanosleep",
                                            "set_robust_list"};

// Runs a shell command and gives its exit code.
int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One kind of save: its folder's files before, the names it saves through, what it saves.
struct SaveKind {
    const char* name;
    bool oldLog;      // log.txt exists before
    bool secondName;  // and has a second name, other.txt, so that it is written in place
};

class LogFileFaultTest : public LogFileTest {
protected:
    const std::string kOld = std::string(64 << 10, 'o');
    const std::string kNew = std::string(96 << 10, 'n');

    void SetUpFolder(const SaveKind& kind) {
        fs::remove_all(Path("f"));
        fs::create_directory(Path("f"));
        if (kind.oldLog) {
            CreateFile(Path("f/log.txt"), kOld);
        }
        if (kind.secondName) {
            ASSERT_EQ(::link(Path("f/log.txt").c_str(), Path("f/other.txt").c_str()), 0);
        }
    }

    std::set<std::string> Names(const SaveKind& kind) const {
        if (!kind.oldLog) {
            return {"log.txt"};
        }
        return kind.secondName ? std::set<std::string>{"log.txt", "other.txt"}
                               : std::set<std::string>{"log.txt"};
    }

    // Checks the folder after a save that ended with `code` (the program's exit code).
    void CheckAfter(const SaveKind& kind, int code, const std::string& message) {
        const std::string log = Path("f/log.txt");
        if (code == 0) {
            EXPECT_TRUE(ReadFile(log) == kNew) << "success, but not the new log";
        } else if (message.find("kept in") != std::string::npos) {
            EXPECT_EQ(code, 2) << message;
        } else {
            EXPECT_TRUE(code == 1 || code == 2) << "exit code " << code << ": " << message;
            EXPECT_TRUE(kind.oldLog ? ReadFile(log) == kOld : !fs::exists(log))
                << "an error, but the old log is not whole: " << message;
        }
        if (kind.secondName) {
            EXPECT_TRUE(ReadFile(Path("f/other.txt")) == ReadFile(log)) << "the names differ";
        }
        ASSERT_EQ(Save(log, kNew).ending, Ending::Ok) << "the next save";
        EXPECT_EQ(Entries(Path("f")), Names(kind)) << "after the next save";
    }
};

TEST_F(LogFileFaultTest, EveryFailingSystemCallKeepsOneWholeLog) {
    TROV_SKIP_UNDER_EMULATOR();
    if (RunCommand("strace -V >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no strace here";
    }
#ifdef TROV_SAVE_ONCE
    const std::string program = TROV_SAVE_ONCE;
#else
    const std::string program;
#endif
    const std::string text = Path("text");
    CreateFile(text, kNew);
    const SaveKind kinds[] = {
        {"replacing an existing log", true, false},
        {"writing in place", true, true},
        {"a new log", false, false},
    };
    for (const SaveKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        SetUpFolder(kind);
        // A leak checker cannot work under a tracer; the save's own tests check for leaks.
        const std::string strace = "ASAN_OPTIONS=detect_leaks=0 strace -qq ";
        const std::string save = program + " " + Path("f/log.txt") + " " + text;
        if (const int code =
                RunCommand(strace + "-o " + Path("trace") + " " + save + " >/dev/null");
            code != 0) {
            GTEST_SKIP() << "the save cannot be traced here (strace ended with " << code << ")";
        }
        const std::vector<SaveCall> calls = CallsOfTheSave(ReadFile(Path("trace")), kNotTheSaves);
        ASSERT_GT(calls.size(), 5u) << "the markers were not found in the trace";
        for (const SaveCall& call : calls) {
            SCOPED_TRACE(testing::Message() << call.name << " #" << call.number);
            SetUpFolder(kind);
            const std::string output = Path("output");
            const int code = RunCommand(
                strace + "-o /dev/null -e trace=" + call.name + " -e inject=" + call.name +
                ":error=EIO:when=" + std::to_string(call.number) + " " + save + " >" + output);
            CheckAfter(kind, code, ReadFile(output));
        }
    }
}

}  // namespace
}  // namespace trov::logfile_test
