// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Saves that meet other saves and programs at their worst moment (strace stops or slows them
// there), that run out of memory, and that leave a copy a message named: each ends with one
// whole log, or with one of the two errors and the old log whole, and takes nothing of another
// save's or of the user's.
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <trov/Errors.h>
#include <trov/LogFile.h>

#include "LogFileSituation.h"
#include "LogFileTestSupport.h"
#include "SaveProgram.h"

namespace trov::logfile_test {
namespace {

const std::string kOld(4096, 'o');
const std::string kNew(8192, 'n');

class LogFileRaceTest : public LogFileTest {
protected:
    std::string TextFile(const std::string& name, const std::string& text) {
        const std::string path = Path(name);
        CreateFile(path, text);
        return path;
    }
};

// Unmounts a folder at the end of the test, whatever it ends with.
struct Unmount {
    std::string folder;
    ~Unmount() { ::umount2(folder.c_str(), MNT_DETACH); }
};

// Which of the save's calls of openat makes its hidden file with a name, counted in a trace of
// a save of a new log to `log`; 0 where none does.
int HiddenFileOpening(const std::string& log, const std::string& textFile) {
    ProgramRun traced;
    traced.strace = {"-qq", "-e", "trace=openat"};
    const ProgramEnding ending = RunSaveProgram(traced, log, textFile);
    std::istringstream lines(ending.trace);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("openat(") != std::string::npos && ++count > 0 &&
            line.find("O_EXCL") != std::string::npos &&
            line.find(".trov-new.") != std::string::npos) {
            return count;
        }
    }
    return 0;
}

// On exFAT through FUSE there are no unnamed files: a hidden file has its name from the start.
// Save A of a new log is stopped right after making its hidden file, before it marks it as in
// use (strace stops it after that call), or later, at its first write, once the folder's turn
// that it made the file in is over. Save B of the same log meets it there: started then,
// or stopped before A started, at its first write, and let go on then; either way B runs as far
// as it can (to its clean-up, or to waiting for its turn). B must never take A's hidden file
// away, and both end with success, the log holding one whole text.
TEST_F(LogFileRaceTest, HiddenFileIsNeverTakenBeforeItsSaveMarksIt) {
    TROV_SKIP_UNDER_EMULATOR();
    ProgramRun traced;
    traced.strace = {"-qq"};
    if (const std::string why = SaveProgramUnavailable(traced); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string folder = Path("exfat");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    if (const std::string why = Image("exfat", 16, "mount.exfat-fuse")(folder); !why.empty()) {
        GTEST_SKIP() << "no exFAT through FUSE here: " << why;
    }
    const Unmount unmount{folder};
    ASSERT_EQ(::mkdir((folder + "/probe").c_str(), 0755), 0);
    const int opening = HiddenFileOpening(folder + "/probe/log.txt", TextFile("probe", "probe"));
    ASSERT_GT(opening, 0) << "the save made no hidden file with a name on exFAT";
    ProgramRun stopAtMark;
    stopAtMark.strace = {"-qq", "-e", "trace=openat", "-e",
                         "inject=openat:signal=SIGSTOP:when=" + std::to_string(opening)};
    ProgramRun stopAtWrite;
    stopAtWrite.strace = {"-qq", "-e", "trace=write", "-e", "inject=write:signal=SIGSTOP:when=1"};
    const std::string textA = TextFile("text-a", std::string(3000, 'A'));
    const std::string textB = TextFile("text-b", std::string(5000, 'B'));
    for (const bool aWriting : {false, true}) {
        if (aWriting && !kSaveWritesHaveNumbers) {
            continue;
        }
        for (const bool bFirst : {false, true}) {
            SCOPED_TRACE(
                std::string(aWriting ? "A stopped at its first write, "
                                     : "A stopped at its mark, ") +
                (bFirst ? "B stopped at its first write before A started" : "B started then"));
            const std::string race = folder + (aWriting ? "/a-writing" : "/a-marking") +
                                     (bFirst ? "-b-first" : "-a-first");
            ASSERT_EQ(::mkdir(race.c_str(), 0755), 0);
            const std::string log = race + "/log.txt";
            std::optional<SaveProgram> saveB;
            if (bFirst) {
                saveB.emplace(stopAtWrite, log, textB);
                ASSERT_TRUE(saveB->ReadUntil("stopped by SIGSTOP")) << "save B never wrote";
            }
            const std::map<std::string, ino_t> before = HiddenEntries(race);
            SaveProgram saveA(aWriting ? stopAtWrite : stopAtMark, log, textA);
            ASSERT_TRUE(saveA.ReadUntil("stopped by SIGSTOP")) << "save A never made a hidden file";
            std::map<std::string, ino_t> ownA = HiddenEntries(race);
            std::erase_if(ownA, [&](const auto& entry) { return before.contains(entry.first); });
            ASSERT_EQ(ownA.size(), 1u) << "save A made no hidden file with a name";
            if (bFirst) {
                saveB->Continue();
            } else {
                saveB.emplace(ProgramRun{}, log, textB);
            }
            // B runs until its log has its name and its clean-up is over, or 1.5 s at most: well
            // within the 3 s that B waits for a turn that A holds.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            while (::access(log.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_EQ(HiddenEntries(race).count(ownA.begin()->first), 1u)
                << "save B removed the hidden file of save A, which is still in use";
            saveA.Continue();
            const ProgramEnding endA = saveA.Finish();
            const ProgramEnding endB = saveB->Finish();
            EXPECT_TRUE(endA.exited && endA.code == 0) << "save A: " << endA;
            EXPECT_TRUE(endB.exited && endB.code == 0) << "save B: " << endB;
            const std::string content = ReadFile(log);
            EXPECT_TRUE(content == ReadFile(textA) || content == ReadFile(textB)) << "a torn log";
            EXPECT_EQ(Entries(race), std::set<std::string>{"log.txt"});
        }
    }
}

// Another program replaces the log again and again for a second and a half, each time while
// the save has it open (strace slows every lock the save takes); the save waits its turn for
// the few seconds a save waits, however often the name changes, and then saves its text.
TEST_F(LogFileRaceTest, NameChangingUnderTheSaveForASecondIsWaitedFor) {
    TROV_SKIP_UNDER_EMULATOR();
    ProgramRun slowLocks;
    slowLocks.strace = {"-qq", "-e", "trace=fcntl", "-e", "inject=fcntl:delay_exit=100000"};
    if (const std::string why = SaveProgramUnavailable(slowLocks); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string log = Path("log.txt");
    CreateFile(log, kOld);
    const std::string text = TextFile("text", kNew);
    std::atomic<bool> replacing{true};
    std::thread other([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
            CreateFile(Path("other.tmp"), "other " + std::to_string(round));
            ::rename(Path("other.tmp").c_str(), log.c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        replacing = false;
    });
    const ProgramEnding ending = RunSaveProgram(slowLocks, log, text);
    const bool endedAfterTheOther = !replacing;
    other.join();
    EXPECT_TRUE(ending.exited && ending.code == 0) << ending;
    EXPECT_TRUE(endedAfterTheOther) << "the save ended while the name was still changing";
    EXPECT_TRUE(ReadFile(log) == kNew) << "the log holds " << ReadFile(log).substr(0, 20);
}

// A write error whose message names the kept copy (writing in place fails, and so does putting
// the old content back: every sync from the third on fails). That copy is the user's now: the
// next save, which succeeds, leaves it where the message said, with the old text. So too for a
// log whose name is as long as a name may be, where the copy's name has the least room.
TEST_F(LogFileRaceTest, CopyThatAMessageNamedOutlastsTheNextSave) {
    TROV_SKIP_UNDER_EMULATOR();
    ProgramRun laterSyncsFail;
    laterSyncsFail.strace = {"-qq", "-e", "trace=fsync", "-e", "inject=fsync:error=EIO:when=3+"};
    if (const std::string why = SaveProgramUnavailable(laterSyncsFail); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string text = TextFile("text", kNew);
    for (const std::string& name : {std::string("log.txt"), std::string(255, 'l')}) {
        SCOPED_TRACE(testing::Message() << "a name of " << name.size() << " bytes");
        const std::string folder = Path("f" + std::to_string(name.size()));
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const std::string log = folder + "/" + name;
        CreateFile(log, kOld);
        ASSERT_EQ(::link(log.c_str(), (folder + "/other.txt").c_str()), 0);
        const ProgramEnding failed = RunSaveProgram(laterSyncsFail, log, text);
        ASSERT_TRUE(failed.exited && failed.code == 2) << failed;
        const std::string start = "Stream write error. The old content is kept in \"";
        ASSERT_TRUE(failed.message.starts_with(start) && failed.message.ends_with("\""))
            << failed.message;
        const std::string copy =
            failed.message.substr(start.size(), failed.message.size() - start.size() - 1);
        ASSERT_TRUE(ReadFile(copy) == kOld) << "the named copy " << copy << " lacks the old text";
        const SaveOutcome next = Save(log, "later text");
        ASSERT_EQ(next.ending, Ending::Ok) << next.message;
        EXPECT_EQ(ReadFile(log), "later text");
        EXPECT_EQ(::access(copy.c_str(), F_OK), 0) << "the next save removed " << copy;
        EXPECT_TRUE(ReadFile(copy) == kOld) << "the named copy lost the old text";
    }
}

// The save in a child whose memory is used up but for `headroom` bytes (its address space
// limited, its heap filled); how the save ended, told without needing memory.
SaveOutcome SaveWithMemoryLeft(const std::string& path, const std::string& bytes,
                               std::size_t headroom) {
    std::string status;
    const auto report = RunInChild(
        [&] {
            std::vector<void*> blocks;
            blocks.reserve(1 << 20);
            rlimit limit{};
            ::getrlimit(RLIMIT_AS, &limit);
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            limit.rlim_cur = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (64 << 20);
            ::setrlimit(RLIMIT_AS, &limit);
            // An emulator of another processor (qemu-user) keeps address-space limits for
            // itself: there a block larger than the limit leaves comes all the same.
            if (void* probe = std::malloc(std::size_t{256} << 20); probe != nullptr) {
                std::free(probe);
                return std::to_string(static_cast<int>(Ending::Skipped));
            }
            for (std::size_t size = 1 << 20; size >= 16; size /= 4) {
                while (blocks.size() < blocks.capacity()) {
                    void* block = std::malloc(size);
                    if (block == nullptr) {
                        break;
                    }
                    blocks.push_back(block);
                }
            }
            for (std::size_t freed = 0; freed < headroom && !blocks.empty(); freed += 16) {
                std::free(blocks.back());
                blocks.pop_back();
            }
            Ending ending = Ending::Ok;
            try {
                WriteLogFile(path, bytes);
            } catch (const EFileCreateError&) {
                ending = Ending::Create;
            } catch (const EStreamWriteError&) {
                ending = Ending::Write;
            } catch (...) {
                ending = Ending::Other;
            }
            for (void* block : blocks) {
                std::free(block);
            }
            return std::to_string(static_cast<int>(ending));
        },
        status);
    return report ? SaveOutcome{static_cast<Ending>(std::stoi(*report)), ""}
                  : SaveOutcome{Ending::Crashed, status};
}

// Memory runs out at every point of replacing a log and of writing one in place: the save ends
// with the create or the write error and the old log whole under every name, or saves; no other
// exception (std::bad_alloc) leaves it.
TEST_F(LogFileRaceTest, MemoryUsedUpGivesOneOfTheTwoErrorsAndTheOldLog) {
#ifdef TROV_SANITIZED
    GTEST_SKIP() << "the sanitizers' run-time cannot live within a limited address space";
#endif
    const std::size_t headrooms[] = {0, 64, 256, 1024, 4096, 16384, 65536, 262144};
    for (const bool inPlace : {false, true}) {
        for (const std::size_t headroom : headrooms) {
            SCOPED_TRACE(std::string(inPlace ? "in place, " : "replaced, ") +
                         std::to_string(headroom) + " bytes left");
            const std::string log = Path("log.txt");
            CreateFile(log, kOld);
            if (inPlace) {
                ASSERT_EQ(::link(log.c_str(), Path("other.txt").c_str()), 0);
            }
            const SaveOutcome outcome = SaveWithMemoryLeft(log, kNew, headroom);
            if (outcome.ending == Ending::Skipped) {
                GTEST_SKIP() << "the address-space limit does not hold here (under an emulator?)";
            }
            const std::set<std::string> names = inPlace
                                                    ? std::set<std::string>{"log.txt", "other.txt"}
                                                    : std::set<std::string>{"log.txt"};
            EXPECT_EQ(Entries(dir_), names);
            if (outcome.ending == Ending::Ok) {
                EXPECT_TRUE(ReadFile(log) == kNew) << "saved, but the log is torn";
            } else {
                EXPECT_TRUE(outcome.ending == Ending::Create || outcome.ending == Ending::Write)
                    << outcome.ending << " " << outcome.message;
                EXPECT_TRUE(ReadFile(log) == kOld) << "the old log is not whole";
            }
            for (const std::string& name : names) {
                ::unlink(Path(name).c_str());
            }
        }
    }
}

}  // namespace
}  // namespace trov::logfile_test
