// Saves into pipes that stop taking bytes, and saves cut short by kill -9.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "LogFileTestSupport.h"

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

}  // namespace
}  // namespace trov::logfile_test
