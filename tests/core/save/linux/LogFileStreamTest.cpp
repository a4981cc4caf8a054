// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Saves into pipes that stop taking bytes and a device whose close fails, saves cut short by
// kill -9, and saves at once.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "LogFileTestSupport.h"
#include "SaveProgram.h"
#include "SaveTrace.h"

namespace trov::logfile_test {
namespace {

namespace fs = std::filesystem;

// More than a pipe holds, so the saver has to wait for its reader.
const std::string kLargeText(1 << 20, 'p');

// The saver runs in a child that keeps the default SIGPIPE action, so a SIGPIPE would end it
// ("crashed") instead of giving the write error.
TEST_F(LogFileTest, PipeWhoseReaderLeavesGivesTheWriteError) {
    const std::string path = Path("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);
    // A writer that writes nothing, so that reading waits for the saver's bytes.
    const int quiet = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(quiet, 0);
    // Reads the first byte, which shows the saver is writing, and leaves.
    std::thread leaving([reader] {
        char first = 0;
        [[maybe_unused]] const ssize_t got = ::read(reader, &first, 1);
        ::close(reader);
    });
    const SaveOutcome outcome = SaveInChild(path, kLargeText, AsRoot());
    leaving.join();
    ::close(quiet);
    EXPECT_EQ(outcome.ending, Ending::Write) << outcome.message;
    EXPECT_EQ(outcome.message, "Stream write error");
    EXPECT_TRUE(S_ISFIFO(StatOf(path).st_mode));
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"pipe"});
}

// Closing the device is the last step of writing to it, where a deferred write failure shows:
// a close that fails gives the write error, as a failing write would.
TEST_F(LogFileTest, DeviceWhoseCloseFailsGivesTheWriteError) {
    ProgramRun traced;
    traced.strace = {"-qq", "-e", "trace=close,sched_yield"};
    if (const std::string why = SaveProgramUnavailable(traced); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string text = Path("text");
    CreateFile(text, "42\r\n");
    int lastClose = 0;
    for (const SaveCall& call :
         CallsOfTheSave(RunSaveProgram(traced, "/dev/null", text).trace, {"sched_yield"})) {
        lastClose = call.name == "close" ? call.number : lastClose;
    }
    ASSERT_GT(lastClose, 0) << "the save closed nothing";
    ProgramRun closeFails;
    closeFails.strace = {"-qq", "-e", "trace=close", "-e",
                         "inject=close:error=EIO:when=" + std::to_string(lastClose)};
    const ProgramEnding ending = RunSaveProgram(closeFails, "/dev/null", text);
    EXPECT_TRUE(ending.exited && ending.code == 2) << ending;
    EXPECT_EQ(ending.message, "Stream write error");
}

TEST_F(LogFileTest, PipeThatIsNeverReadGivesTheWriteErrorInsteadOfWaitingForEver) {
    const std::string path = Path("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const SaveOutcome outcome = SaveInChild(path, kLargeText, AsRoot());
    ::close(reader);
    EXPECT_EQ(outcome.ending, Ending::Write) << outcome.message;
    EXPECT_EQ(outcome.message, "Stream write error");
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"pipe"});
}

// Whether the process holds an unnamed file that it made in `folder`; the system shows such a
// file as "<folder>/#<inode> (deleted)".
bool HoldsUnnamedFile(pid_t process, const std::string& folder) {
    std::error_code gone;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", gone)) {
        const std::string target = fs::read_symlink(entry.path(), gone).string();
        if (target.starts_with(folder + "/#") && target.ends_with(" (deleted)")) {
            return true;
        }
    }
    return false;
}

// Stops a saver while its new file is being written and kills it there: the folder shows
// nothing but the old log, whole, at that moment and afterwards.
TEST_F(LogFileTest, SaveKilledHalfWayLeavesNoTemporaryBehind) {
    const std::string path = Path("log.txt");
    CreateFile(path, "old log\r\n");
    const std::string text(64 << 20, 'k');
    for (int attempt = 0; attempt < 5; ++attempt) {
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            Save(path, text);
            ::_exit(0);
        }
        bool caught = false;
        while (!caught && ::waitpid(saver, nullptr, WNOHANG) == 0) {
            caught = HoldsUnnamedFile(saver, dir_) && ::kill(saver, SIGSTOP) == 0;
        }
        if (!caught) {
            CreateFile(path, "old log\r\n");
            continue;  // the save was quicker than the watch; try again
        }
        EXPECT_EQ(Entries(dir_), std::set<std::string>{"log.txt"}) << "while stopped";
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);
        EXPECT_EQ(Entries(dir_), std::set<std::string>{"log.txt"}) << "after kill -9";
        EXPECT_TRUE(ReadFile(path) == "old log\r\n");  // not the 64 MB text in a message
        return;
    }
    GTEST_SKIP() << "every save finished before it could be stopped half-way";
}

// A reader that takes 4 KB a second would keep this save going for about a minute; the save
// ends with the write error instead, once its overall limit for a pipe has passed.
TEST_F(LogFileTest, SlowlyReadPipeGivesTheWriteErrorAfterTheOverallLimit) {
    TROV_SKIP_UNDER_EMULATOR();
    const std::string path = Path("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int quiet = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);  // no end of file meanwhile
    ASSERT_GE(quiet, 0);
    std::atomic<bool> done{false};
    std::thread slow([&] {
        char buffer[4096];
        while (!done) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            [[maybe_unused]] const ssize_t got = ::read(reader, buffer, sizeof buffer);
        }
    });
    const SaveOutcome outcome = SaveInChild(path, std::string(256 << 10, 's'), AsRoot());
    done = true;
    slow.join();
    ::close(quiet);
    ::close(reader);
    EXPECT_EQ(outcome.ending, Ending::Write) << outcome.message;
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"pipe"});
}

// Starts a save in a child process; its exit code is 0 when the save succeeded.
pid_t SaveInBackground(const std::string& path, const std::string& text) {
    const pid_t saver = ::fork();
    if (saver == 0) {
        ::_exit(Save(path, text).ending == Ending::Ok ? 0 : 1);
    }
    return saver;
}

bool EndedWell(pid_t process) {
    int status = 0;
    return ::waitpid(process, &status, 0) == process && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// How many times the kill tests stop a save; TROV_KILL_ROUNDS asks for more by hand.
int KillRounds() {
    const char* asked = std::getenv("TROV_KILL_ROUNDS");
    return asked != nullptr ? std::max(1, std::atoi(asked)) : 12;
}

// How long one save of `text` to `path` takes here, to spread the kills over.
std::chrono::microseconds SaveDuration(const std::string& path, const std::string& text) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Save(path, text).ending, Ending::Ok);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// Kills a save of `text` to `path` at a random moment of a save's usual duration.
void KillSaveOnTheWay(const std::string& path, const std::string& text,
                      std::chrono::microseconds duration, std::mt19937& random) {
    const pid_t saver = SaveInBackground(path, text);
    ASSERT_GT(saver, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (duration.count() + 1)));
    ::kill(saver, SIGKILL);
    ::waitpid(saver, nullptr, 0);
}

// Two windows saving one file with two names at once: the saves take turns, so both succeed
// and the file holds one whole log under both names.
TEST_F(LogFileTest, TwoSavesOfOneFileAtOnceEndWithOneWholeLog) {
    TROV_SKIP_UNDER_EMULATOR();
    const std::string path = Path("log.txt");
    CreateFile(path, "old");
    ASSERT_EQ(::link(path.c_str(), Path("other.txt").c_str()), 0);
    const std::string first(2 << 20, 'a');
    const std::string second(2 << 20, 'b');
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const pid_t one = SaveInBackground(path, first);
        const pid_t other = SaveInBackground(path, second);
        EXPECT_TRUE(EndedWell(one));
        EXPECT_TRUE(EndedWell(other));
        const std::string content = ReadFile(path);
        EXPECT_TRUE(content == first || content == second) << "a torn log";
        EXPECT_TRUE(ReadFile(Path("other.txt")) == content);
        EXPECT_EQ(Entries(dir_), (std::set<std::string>{"log.txt", "other.txt"}));
    }
}

// A save in place killed anywhere leaves the old log whole: in the file, or, where the kill came
// while the file was being written, in the copy beside it, which the next save removes.
TEST_F(LogFileTest, InPlaceSaveKilledAnywhereKeepsTheOldLogWholeBesideIt) {
    TROV_SKIP_UNDER_EMULATOR();
    const std::string path = Path("log.txt");
    const std::string old(4 << 20, 'o');
    const std::string text(4 << 20, 'n');
    CreateFile(path, "");
    ASSERT_EQ(::link(path.c_str(), Path("other.txt").c_str()), 0);
    const auto duration = SaveDuration(path, old);
    std::mt19937 random(15);
    int torn = 0;
    for (int round = 0; round < KillRounds(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        KillSaveOnTheWay(path, text, duration, random);
        const std::string content = ReadFile(path);
        if (content != old && content != text) {
            ++torn;
            const std::vector<std::string> copies = KeptCopies(dir_, "log.txt");
            ASSERT_EQ(copies.size(), 1u) << "the old log is lost";
            EXPECT_TRUE(ReadFile(copies.front()) == old) << "the old log is lost";
        }
        ASSERT_EQ(Save(path, old).ending, Ending::Ok);
        EXPECT_EQ(Entries(dir_), (std::set<std::string>{"log.txt", "other.txt"}));
    }
    RecordProperty("torn", torn);
}

// A replacing save killed anywhere leaves the old or the new log whole and at most one hidden
// file, which the next save removes; a new file appears only whole.
TEST_F(LogFileTest, SaveKilledAnywhereLeavesAWholeLogAndAtMostOneHiddenFile) {
    TROV_SKIP_UNDER_EMULATOR();
    const std::string path = Path("log.txt");
    const std::string old(4 << 20, 'o');
    const std::string text(4 << 20, 'n');
    const auto duration = SaveDuration(path, old);
    std::mt19937 random(9);
    for (int round = 0; round < KillRounds(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        KillSaveOnTheWay(path, text, duration, random);
        const std::string content = ReadFile(path);
        EXPECT_TRUE(content == old || content == text) << "a torn log";
        EXPECT_LE(Entries(dir_).size(), 2u);
        KillSaveOnTheWay(Path("new.txt"), text, duration, random);
        EXPECT_TRUE(!fs::exists(Path("new.txt")) || ReadFile(Path("new.txt")) == text);
        ::unlink(Path("new.txt").c_str());
        EXPECT_LE(Entries(dir_).size(), 2u);
        ASSERT_EQ(Save(path, old).ending, Ending::Ok);
        EXPECT_EQ(Entries(dir_), std::set<std::string>{"log.txt"});
    }
}

}  // namespace
}  // namespace trov::logfile_test
