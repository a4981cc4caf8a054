// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The writer's promises where only a save watched from outside shows them: turns that two saves
// of one file really take, a save that opens the path again when its file was replaced under
// it, syncs that hold wherever a save fails, the kept copy that a write error names, an empty
// file of the user's that a failed save leaves alone, and hidden names that no process repeats.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LogFileSituation.h"
#include "LogFileTestSupport.h"
#include "SaveProgram.h"
#include "SaveTrace.h"

namespace trov::logfile_test {
namespace {

const std::string kOld(4096, 'o');
const std::string kLong(8192, 'a');
const std::string kShort(2048, 'b');

// A save program that stops for a while just before it cuts the log written in place to the
// new text's length: its first ftruncate, once the bytes are in.
ProgramRun SlowedBeforeCutting() {
    ProgramRun run;
    run.strace = {"-qq", "-e", "trace=write,ftruncate", "-e",
                  "inject=ftruncate:delay_enter=1500000:when=1"};
    return run;
}

// Calls that the run-time library makes for memory: a failure there is a lack of memory, whose
// handling (and, under a sanitizer, whose end of the process) is not what this test watches.
const std::set<std::string> kMemoryCalls = {"mmap", "munmap", "mprotect", "madvise", "mremap"};

// The number of the save program's openat call that makes its new file without a name
// (O_TMPFILE), counted from the program's start as strace's fault injection counts; 0 where the
// trace shows none.
int UnnamedOpening(const std::string& trace) {
    std::istringstream lines(trace);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("openat(")) {
            ++number;
            if (line.find("O_TMPFILE") != std::string::npos) {
                return number;
            }
        }
    }
    return 0;
}

class LogFilePromiseTest : public SituationTable {
protected:
    std::string TextFile(const std::string& name, const std::string& text) {
        const std::string path = Path(name);
        CreateFile(path, text);
        return path;
    }

    // A folder with the old log under two names, log.txt and other.txt: written in place.
    std::string LogWithTwoNames(const std::string& name) {
        const std::string folder = Path(name);
        EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
        CreateFile(folder + "/log.txt", kOld);
        EXPECT_EQ(::link((folder + "/log.txt").c_str(), (folder + "/other.txt").c_str()), 0);
        return folder;
    }
};

// Two saves of a file written in place, the second started while the first has written its
// bytes but not yet cut the file to their length: the second waits for its turn, so the log
// ends with the second text whole, never with the second's bytes over the first's. So too where
// the first save makes its copy of the old content under a hidden name (the file system makes
// no file without a name: its O_TMPFILE opening fails), which it does within the folder's turn.
TEST_F(LogFilePromiseTest, InPlaceSaveWaitsForTheOneUnderWay) {
    const ProgramRun slowed = SlowedBeforeCutting();
    if (const std::string why = SaveProgramUnavailable(slowed); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string text = TextFile("long", kLong);
    ProgramRun traced;
    traced.strace = {"-qq", "-e", "trace=openat"};
    const std::string probe = LogWithTwoNames("probe");
    const int unnamed = UnnamedOpening(RunSaveProgram(traced, probe + "/log.txt", text).trace);
    ASSERT_GT(unnamed, 0) << "the save made no file without a name";
    ProgramRun namedCopy;
    namedCopy.strace = {"-qq",
                        "-e",
                        "trace=write,ftruncate,openat",
                        "-e",
                        "inject=ftruncate:delay_enter=1500000:when=1",
                        "-e",
                        "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(unnamed)};
    const std::pair<const char*, ProgramRun> ways[] = {{"a copy without a name", slowed},
                                                       {"a copy under a hidden name", namedCopy}};
    for (const auto& [way, run] : ways) {
        SCOPED_TRACE(way);
        const std::string folder = LogWithTwoNames(std::string("f, ") + way);
        SaveProgram first(run, folder + "/log.txt", text);
        ASSERT_TRUE(first.ReadUntil("ftruncate(")) << "the first save never came to cut the log";
        const SaveOutcome second = Save(folder + "/log.txt", kShort);
        const ProgramEnding ending = first.Finish();
        EXPECT_TRUE(ending.exited && ending.code == 0) << ending;
        EXPECT_EQ(second.ending, Ending::Ok) << second.message;
        for (const char* name : {"log.txt", "other.txt"}) {
            const std::string saved = ReadFile(folder + "/" + name);
            EXPECT_TRUE(saved == kShort) << name << " holds " << saved.size() << " bytes, starting "
                                         << saved.substr(0, 1) << ": the two saves ran at once";
        }
        EXPECT_EQ(Entries(folder), (std::set<std::string>{"log.txt", "other.txt"}));
    }
}

// The file a save opened is replaced at the path while the save waits for its turn: the save
// opens the path again and saves to the file that has the name now, which keeps its own mode
// and owner (not those of the file the save opened first).
TEST_F(LogFilePromiseTest, FileReplacedWhileTheSaveWaitsIsSavedAgain) {
    const ProgramRun slowed = SlowedBeforeCutting();
    if (const std::string why = SaveProgramUnavailable(slowed); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string folder = LogWithTwoNames("f");
    CreateFile(folder + "/fresh.txt", kOld, 0640);
    if (IsRoot()) {
        ASSERT_EQ(::chown((folder + "/fresh.txt").c_str(), kOtherUser, kOtherGroup), 0);
    }
    const struct stat fresh = StatOf(folder + "/fresh.txt");
    ASSERT_NE(fresh.st_mode & 07777, StatOf(folder + "/log.txt").st_mode & 07777);
    const ino_t opened = StatOf(folder + "/log.txt").st_ino;
    SaveProgram first(slowed, folder + "/log.txt", TextFile("long", kLong));
    ASSERT_TRUE(first.ReadUntil("ftruncate(")) << "the first save never came to cut the log";
    SaveProgram second(ProgramRun{}, folder + "/log.txt", TextFile("short", kShort));
    // Time for the second save to open the log and begin to wait for its turn.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(::rename((folder + "/fresh.txt").c_str(), (folder + "/log.txt").c_str()), 0);
    const ProgramEnding firstEnding = first.Finish();
    const ProgramEnding secondEnding = second.Finish();
    EXPECT_TRUE(firstEnding.exited && firstEnding.code == 0) << firstEnding;
    EXPECT_TRUE(secondEnding.exited && secondEnding.code == 0) << secondEnding;
    EXPECT_NE(StatOf(folder + "/log.txt").st_ino, opened);
    EXPECT_TRUE(ReadFile(folder + "/log.txt") == kShort) << "the second save's text is not there";
    EXPECT_TRUE(ReadFile(folder + "/other.txt") == kLong) << "the first save's text is not there";
    const struct stat saved = StatOf(folder + "/log.txt");
    EXPECT_EQ(saved.st_mode & 07777, fresh.st_mode & 07777)
        << "the log took the mode of the file the save opened first";
    EXPECT_EQ(saved.st_uid, fresh.st_uid) << "the log took the owner of the file opened first";
    EXPECT_EQ(saved.st_gid, fresh.st_gid) << "the log took the group of the file opened first";
    EXPECT_EQ(Entries(folder), (std::set<std::string>{"log.txt", "other.txt"}));
}

// Another program makes the log while a save of a new log has its file complete but not yet
// named: the save does not fail for that; it opens the path again and saves to the file that
// is there now, as to any existing log (which has a second name here, so that it is written in
// place and both names show the new text). So too where the new file has a hidden name first
// (the file system makes no file without a name: the save's O_TMPFILE opening fails), and the
// name is given by a rename that must not replace what is there.
TEST_F(LogFilePromiseTest, LogMadeMeanwhileByAnotherProgramIsSavedOver) {
    ProgramRun traced;
    traced.strace = {"-qq", "-e", "trace=openat"};
    if (const std::string why = SaveProgramUnavailable(traced); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string text = TextFile("long", kLong);
    const std::string probe = Path("probe");
    ASSERT_EQ(::mkdir(probe.c_str(), 0755), 0);
    const int unnamed = UnnamedOpening(RunSaveProgram(traced, probe + "/log.txt", text).trace);
    struct Way {
        const char* name;
        std::vector<std::string> strace;
        const char* naming;
    };
    const Way ways[] = {
        {"a file without a name, linked",
         {"-qq", "-e", "trace=linkat", "-e", "inject=linkat:delay_enter=1000000:when=1"},
         "linkat("},
        {"a file with a hidden name, renamed",
         {"-qq", "-e", "trace=openat,renameat2", "-e",
          "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(unnamed), "-e",
          "inject=renameat2:delay_enter=1000000:when=1"},
         "renameat2("},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (unnamed == 0 && std::string_view(way.naming) == "renameat2(") {
            ADD_FAILURE() << "the save made no file without a name to fail";
            continue;
        }
        const std::string folder = Path(std::string("f-") + way.naming);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ProgramRun slowed;
        slowed.strace = way.strace;
        SaveProgram save(slowed, folder + "/log.txt", text);
        ASSERT_TRUE(save.ReadUntil(way.naming)) << "the save never came to name its new file";
        const int made = ::open((folder + "/log.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(made, 0) << "the save named its file before the other program could make one";
        ASSERT_EQ(::write(made, kShort.data(), kShort.size()), static_cast<ssize_t>(kShort.size()));
        ::close(made);
        ASSERT_EQ(::link((folder + "/log.txt").c_str(), (folder + "/other.txt").c_str()), 0);
        const ProgramEnding ending = save.Finish();
        EXPECT_TRUE(ending.exited && ending.code == 0) << ending;
        EXPECT_TRUE(ReadFile(folder + "/log.txt") == kLong) << "the save's text is not there";
        EXPECT_TRUE(ReadFile(folder + "/other.txt") == kLong)
            << "the other program's file was not saved over: its second name holds "
            << ReadFile(folder + "/other.txt").size() << " bytes";
        EXPECT_EQ(Entries(folder), (std::set<std::string>{"log.txt", "other.txt"}));
    }
}

// One failing system call at a time, anywhere in a save of each kind: whether the save ends
// with success or with an error, what counts comes after a sync (SaveTrace.h): the put-back old
// content before the error is reported, the copy's name before the log is written in place,
// the folder after the log got its name. And the save leaves nothing of its own behind but the
// copy that its error names.
TEST_F(LogFilePromiseTest, EveryStepThatCountsComesAfterASyncWhereverTheSaveFails) {
    const std::vector<std::string> tracing = {"-qq", "-s", "4096", "-e",
                                              "trace=%file,%desc,sched_yield"};
    ProgramRun traced;
    traced.strace = tracing;
    if (const std::string why = SaveProgramUnavailable(traced); !why.empty()) {
        GTEST_SKIP() << why;
    }
    struct Kind {
        const char* name;
        bool oldLog;
        bool secondName;
    };
    const Kind kinds[] = {{"a new log", false, false},
                          {"one name (replaced)", true, false},
                          {"two names (written in place)", true, true}};
    const std::string text = TextFile("text", kLong);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string folder = Path("f");
        const auto setUp = [&] {
            std::filesystem::remove_all(folder);
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
            if (kind.oldLog) {
                CreateFile(folder + "/log.txt", kOld);
            }
            if (kind.secondName) {
                ASSERT_EQ(::link((folder + "/log.txt").c_str(), (folder + "/other.txt").c_str()),
                          0);
            }
        };
        setUp();
        const std::vector<SaveCall> calls =
            CallsOfTheSave(RunSaveProgram(traced, folder + "/log.txt", text).trace, kMemoryCalls);
        ASSERT_GT(calls.size(), 5u) << "the markers were not found in the trace";
        for (const SaveCall& call : calls) {
            SCOPED_TRACE(testing::Message() << call.name << " #" << call.number << " fails");
            setUp();
            ProgramRun failing = traced;
            failing.strace.insert(
                failing.strace.end(),
                {"-e", "inject=" + call.name + ":error=EIO:when=" + std::to_string(call.number)});
            const ProgramEnding ending = RunSaveProgram(failing, folder + "/log.txt", text);
            ASSERT_TRUE(ending.exited && ending.code >= 0 && ending.code <= 2) << ending;
            const SaveEnd end = ending.code == 0 ? SaveEnd::Succeeded
                                : ending.message.find("kept in") != std::string::npos
                                    ? SaveEnd::FailedNamingACopy
                                    : SaveEnd::Failed;
            for (const std::string& fault : ReadSyncs(ending.trace, "log.txt", end).faults) {
                ADD_FAILURE() << fault << " (" << ending << ")";
            }
            // Nothing of the save's own stays but the copy that its error names.
            std::set<std::string> names;
            if (kind.oldLog || end == SaveEnd::Succeeded) {
                names.insert("log.txt");
            }
            if (kind.secondName) {
                names.insert("other.txt");
            }
            if (end == SaveEnd::FailedNamingACopy) {
                const std::string copy = ending.message.substr(0, ending.message.size() - 1);
                names.insert(copy.substr(copy.rfind('/') + 1));
            }
            EXPECT_EQ(Entries(folder), names) << ending;
        }
    }
}

// Writing in place fails, and so does putting the old content back (every ftruncate fails):
// the write error names the copy that holds the old content, a file beside the log that the
// save leaves there, whole, under a name that the folder was synced after.
TEST_F(LogFilePromiseTest, WriteErrorNamesTheKeptCopyWhereTheOldContentCouldNotBePutBack) {
    ProgramRun cutsFail;
    cutsFail.strace = {"-qq",
                       "-s",
                       "4096",
                       "-e",
                       "trace=%file,%desc,sched_yield",
                       "-e",
                       "inject=ftruncate:error=EIO"};
    if (const std::string why = SaveProgramUnavailable(cutsFail); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string folder = LogWithTwoNames("f");
    const ProgramEnding ending =
        RunSaveProgram(cutsFail, folder + "/log.txt", TextFile("t", kLong));
    ASSERT_TRUE(ending.exited && ending.code == 2) << ending;
    const std::string start = "Stream write error. The old content is kept in \"";
    ASSERT_TRUE(ending.message.starts_with(start) && ending.message.ends_with("\""))
        << ending.message;
    const std::string copy =
        ending.message.substr(start.size(), ending.message.size() - start.size() - 1);
    std::set<std::string> others = Entries(folder);
    others.erase("log.txt");
    others.erase("other.txt");
    ASSERT_EQ(others.size(), 1u) << "not exactly one copy beside the log";
    EXPECT_EQ(copy, folder + "/" + *others.begin()) << "the message names another file";
    EXPECT_TRUE(ReadFile(copy) == kOld) << "the named copy does not hold the old content";
    EXPECT_EQ(StatOf(copy).st_nlink, 1u);
    EXPECT_NE(StatOf(copy).st_ino, StatOf(folder + "/log.txt").st_ino);
    for (const std::string& fault :
         ReadSyncs(ending.trace, "log.txt", SaveEnd::FailedNamingACopy).faults) {
        ADD_FAILURE() << fault;
    }
}

// The number of the save program's openat call that opens the log by its name in its folder
// for reading (to copy its old content), counted as strace's fault injection counts; 0: none.
int CopyReaderOpening(const std::string& trace) {
    std::istringstream lines(trace);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("openat(")) {
            ++number;
            if (!line.starts_with("openat(AT_FDCWD") &&
                line.find("\"log.txt\", O_RDONLY") != std::string::npos) {
                return number;
            }
        }
    }
    return 0;
}

// The log written in place is replaced at its name just before the save opens it there to copy
// its old content, and writing then fails: what is put back into the log is its own old content,
// never that of the file that has its name now (the copy is read only from the file the save
// writes).
TEST_F(LogFilePromiseTest, CopyIsOfTheFileWrittenInPlaceWhenItsNameChanges) {
    TROV_SKIP_WHERE_WRITES_ARE_NOT_THE_SAVES();
    ProgramRun traced;
    traced.strace = {"-qq", "-e", "trace=openat"};
    if (const std::string why = SaveProgramUnavailable(traced); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string text = TextFile("long", kLong);
    const std::string probe = LogWithTwoNames("probe");
    const int reader = CopyReaderOpening(RunSaveProgram(traced, probe + "/log.txt", text).trace);
    ASSERT_GT(reader, 0) << "the save never opened the log to copy it";
    ProgramRun run;
    run.strace = {"-qq",
                  "-e",
                  "trace=openat,write",
                  "-e",
                  "inject=openat:delay_enter=1000000:when=" + std::to_string(reader),
                  "-e",
                  "inject=write:error=EIO:when=1"};
    const std::string folder = LogWithTwoNames("f");
    CreateFile(folder + "/fresh.txt", kShort);
    SaveProgram save(run, folder + "/log.txt", text);
    ASSERT_TRUE(save.ReadUntil("\"log.txt\", O_RDONLY")) << "the save never came to copy the log";
    ASSERT_EQ(::rename((folder + "/fresh.txt").c_str(), (folder + "/log.txt").c_str()), 0);
    const ProgramEnding ending = save.Finish();
    EXPECT_TRUE(ending.exited && (ending.code == 1 || ending.code == 2)) << ending;
    const std::string written = ReadFile(folder + "/other.txt");
    EXPECT_TRUE(written == kOld) << "the file written in place holds " << written.size()
                                 << " bytes, starting " << written.substr(0, 1);
    EXPECT_TRUE(ReadFile(folder + "/log.txt") == kShort) << "the file now at the name changed";
}

// Room for a longer text is made sure of before the log is written in place, without changing
// it: a save killed at its first write of the log leaves the log exactly as it was, not grown.
TEST_F(LogFilePromiseTest, InPlaceSaveKilledBeforeItsFirstWriteLeavesTheLogAsItWas) {
    TROV_SKIP_WHERE_WRITES_ARE_NOT_THE_SAVES();
    ProgramRun killedAtWrite;
    killedAtWrite.strace = {"-qq", "-e", "trace=write", "-e", "inject=write:signal=SIGKILL:when=1"};
    if (const std::string why = SaveProgramUnavailable(killedAtWrite); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string folder = LogWithTwoNames("f");
    const ProgramEnding ending =
        RunSaveProgram(killedAtWrite, folder + "/log.txt", TextFile("t", kLong));
    ASSERT_TRUE(ending.Killed(SIGKILL)) << ending;
    for (const char* name : {"log.txt", "other.txt"}) {
        const std::string text = ReadFile(folder + "/" + name);
        EXPECT_TRUE(text == kOld) << name << " holds " << text.size() << " bytes, not the "
                                  << kOld.size() << " of the old text";
    }
}

// Where the new file that replaces a log has a hidden name while it is written (the file system
// makes no file without a name: the save's O_TMPFILE opening fails), it is the user's alone
// until it has taken over the log's mode: another user cannot open it and so read a text that
// the log's mode keeps from them.
TEST_F(LogFilePromiseTest, ReplacementUnderAHiddenNameIsTheUsersAloneWhileItIsWritten) {
    TROV_SKIP_WHERE_WRITES_ARE_NOT_THE_SAVES();
    TROV_SKIP_UNDER_EMULATOR();
    ProgramRun traced;
    traced.strace = {"-qq", "-e", "trace=openat"};
    if (const std::string why = SaveProgramUnavailable(traced); !why.empty()) {
        GTEST_SKIP() << why;
    }
    if (!IsRoot()) {
        GTEST_SKIP() << "another user's attempt needs root";
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const std::string text = TextFile("text", kLong);
    const std::string probe = Path("probe");
    ASSERT_EQ(::mkdir(probe.c_str(), 0755), 0);
    CreateFile(probe + "/log.txt", kOld, 0600);
    const int unnamed = UnnamedOpening(RunSaveProgram(traced, probe + "/log.txt", text).trace);
    ASSERT_GT(unnamed, 0) << "the save made no file without a name";
    ProgramRun stopped;
    stopped.strace = {"-qq",
                      "-e",
                      "trace=openat,write",
                      "-e",
                      "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(unnamed),
                      "-e",
                      "inject=write:signal=SIGSTOP:when=1"};
    const std::string folder = Path("f");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    CreateFile(folder + "/log.txt", kOld, 0600);
    SaveProgram save(stopped, folder + "/log.txt", text);
    ASSERT_TRUE(save.ReadUntil("stopped by SIGSTOP")) << "the save never wrote";
    const std::map<std::string, ino_t> hidden = HiddenEntries(folder);
    ASSERT_EQ(hidden.size(), 1u) << "the new file has no hidden name";
    const std::string path = folder + "/" + hidden.begin()->first;
    std::string status;
    const std::optional<std::string> opened = RunInChild(
        [&]() -> std::string {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 ||
                ::setuid(kOtherUser) != 0) {
                return "cannot become the other user";
            }
            const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            return file >= 0 ? "opened" : "refused";
        },
        status);
    save.Continue();
    const ProgramEnding ending = save.Finish();
    EXPECT_EQ(opened.value_or(status), "refused")
        << "another user could open the new file " << path << " (mode "
        << (StatOf(folder + "/log.txt").st_mode & 0777) << " once saved)";
    EXPECT_TRUE(ending.exited && ending.code == 0) << ending;
    EXPECT_TRUE(ReadFile(folder + "/log.txt") == kLong);
    EXPECT_EQ(StatOf(folder + "/log.txt").st_mode & 07777, 0600u);
}

// An empty file that the user already had is the user's, however the save reached it: a save
// that fails leaves it where it was (only a file that the save itself made is taken away).
std::string EmptyLog(const std::string& f) {
    return MakeFile(f + "/log.txt", "", 0644);
}

std::string EmptyLogTwoNames(const std::string& f) {
    return Steps({[&] { return EmptyLog(f); },
                  [&] {
                      return Check(::link((f + "/log.txt").c_str(), (f + "/other.txt").c_str()),
                                   "link");
                  }});
}

std::string LinkToAnEmptyFile(const std::string& f) {
    return Steps(
        {[&] { return MakeFile(f + "/empty.txt", "", 0644); },
         [&] { return Check(::symlink("empty.txt", (f + "/log.txt").c_str()), "symlink"); }});
}

TEST_F(LogFilePromiseTest, FailedSaveLeavesAnEmptyFileThatWasThere) {
    TROV_SKIP_UNDER_EMULATOR();
    const std::string large(128 << 10, 'n');
    const ChildSettings limited = AsRoot().WithFileSizeLimit(4096);
    RunTable({
        {"an empty log, too large a text", {}, EmptyLog, "log.txt", kLong, limited, Ending::Write},
        {"an empty log with two names, too large a text",
         {},
         EmptyLogTwoNames,
         "log.txt",
         kLong,
         limited,
         Ending::Write},
        {"a link to an empty file, too large a text",
         {},
         LinkToAnEmptyFile,
         "log.txt",
         kLong,
         limited,
         Ending::Write},
        {"an empty log, no room", Tmpfs("size=64k,mode=0755"), EmptyLog, "log.txt", large, AsRoot(),
         Ending::Write},
    });
}

// The names that the new files of `saves` saves to log.txt in the folder had before they
// became log.txt, as the folder's watch reported the moves, one a line. Run in a child that
// sees no /proc and is no longer root, so that it has no way to give a file without a name a
// name: every new file is made under a hidden name.
std::string NamesOfTheNewLogs(const std::string& folder, int saves) {
    std::string status;
    const std::optional<std::string> names = RunInChild(
        [&]() -> std::string {
            const std::string why = Steps(
                {[] { return Check(::unshare(CLONE_NEWNS), "no mount namespace of its own"); },
                 [] {
                     return Check(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr),
                                  "cannot keep mounts private");
                 },
                 [] {
                     return Check(::mount("tmpfs", "/proc", "tmpfs", 0, "size=4k"),
                                  "cannot mount over /proc");
                 },
                 [] {
                     return Check(::setgroups(0, nullptr) || ::setgid(kUnprivilegedGroup) ||
                                      ::setuid(kUnprivilegedUser),
                                  "cannot drop root");
                 }});
            if (!why.empty()) {
                return "skip:" + why;
            }
            const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (watch < 0 ||
                ::inotify_add_watch(watch, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO) < 0) {
                return "skip:cannot watch the folder";
            }
            for (int save = 0; save < saves; ++save) {
                if (Save(folder + "/log.txt", std::string(100 + save, 'n')).ending != Ending::Ok) {
                    return "a save failed";
                }
            }
            std::map<std::uint32_t, std::string> movedFrom;  // by the move's cookie
            std::string became;
            alignas(inotify_event) char buffer[65536];
            for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
                for (ssize_t at = 0; at < got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    if ((event->mask & IN_MOVED_FROM) != 0) {
                        movedFrom[event->cookie] = event->name;
                    } else if (std::string(event->name) == "log.txt") {
                        became += movedFrom[event->cookie] + "\n";
                    }
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
            return became;
        },
        status);
    return names ? *names : "the child ended with " + status;
}

// Where a new file must be made under a hidden name, nobody can tell that name in advance: the
// saves of one process never give the same name twice, nor do two processes. And a file of the
// user's whose name only resembles a save's hidden name (a hidden name with more, less or other
// at its end, as a copy of a kept copy may have) is the user's: no save takes it for a leftover.
TEST_F(LogFilePromiseTest, HiddenNamesAreNeverTheSameTwice) {
    TROV_SKIP_UNDER_EMULATOR();
    if (!IsRoot()) {
        GTEST_SKIP() << "hiding /proc from the saving process needs root";
    }
    const std::string folder = Path("f");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    CreateFile(folder + "/log.txt", kOld);
    HandToUnprivileged({folder, folder + "/log.txt"});
    constexpr int kSaves = 6;
    std::vector<std::string> names;
    for (int process = 0; process < 2; ++process) {
        const std::string became = NamesOfTheNewLogs(folder, kSaves);
        if (became.starts_with("skip:")) {
            GTEST_SKIP() << became.substr(5);
        }
        std::istringstream lines(became);
        for (std::string name; std::getline(lines, name);) {
            names.push_back(name);
        }
        ASSERT_EQ(names.size(), static_cast<std::size_t>(kSaves * (process + 1))) << became;
    }
    const std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size()) << "a hidden name came twice";
    const std::string& hidden = names.front();
    const std::set<std::string> lookalikes = {hidden + "0", hidden + ".keep",
                                              hidden.substr(0, hidden.size() - 1),
                                              hidden.substr(0, hidden.size() - 1) + "z"};
    for (const std::string& name : lookalikes) {
        CreateFile(folder + "/" + name, "the user's own");
        ASSERT_EQ(::chown((folder + "/" + name).c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0);
    }
    const std::string last = NamesOfTheNewLogs(folder, 1);
    ASSERT_EQ(std::count(last.begin(), last.end(), '\n'), 1) << last;
    std::set<std::string> expected = lookalikes;
    expected.insert("log.txt");
    EXPECT_EQ(Entries(folder), expected);
}

}  // namespace
}  // namespace trov::logfile_test
