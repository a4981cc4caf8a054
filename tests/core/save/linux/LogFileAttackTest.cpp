// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Saves that meet other programs and other users: saves of similar names at the same time,
// files another user plants beside the log, locks of readers, and saves cut short by a lack of
// descriptors, failing syncs, a file size limit or a kill. Each ends with its own new text whole
// or with an error and the old text whole, and touches nothing that is not its own.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LogFileSituation.h"
#include "LogFileTestSupport.h"
#include "SaveProgram.h"
#include "SaveTrace.h"

namespace trov::logfile_test {
namespace {

const std::string kOld(4096, 'o');
const std::string kNew(8192, 'n');
const std::string kShortNew(2048, 'n');

// A folder every user may write to and only the owner of a name may remove it from, like /tmp.
std::string SharedFolder(const std::string& f) {
    return Check(::chmod(f.c_str(), 01777), "chmod");
}

std::string FolderToTheUser(const std::string& f) {
    return Check(::chown(f.c_str(), kUnprivilegedUser, kUnprivilegedGroup), "chown");
}

std::string OldLog(const std::string& f) {
    return MakeFile(f + "/log.txt", kOld, 0644);
}

std::string OldLogOfTheUser(const std::string& f) {
    return MakeFile(f + "/log.txt", kOld, 0644, kUnprivilegedUser, kUnprivilegedGroup);
}

std::string SecondName(const std::string& f) {
    return Check(::link((f + "/log.txt").c_str(), (f + "/other.txt").c_str()), "link");
}

// What another user may put at a name in a shared folder.
enum class Planted { File, Link, Pipe, Folder };

struct PlantedKind {
    const char* name;
    Planted what;
};

const PlantedKind kPlantedKinds[] = {
    {"a file", Planted::File},
    {"a link to the log", Planted::Link},
    {"a named pipe", Planted::Pipe},
    {"a folder", Planted::Folder},
};

// Puts `what` at `name` in the folder, owned by the other user.
Step PlantedByAnotherUser(Planted what, std::string name) {
    return [=](const std::string& f) {
        const std::string path = f + "/" + name;
        std::string why;
        switch (what) {
            case Planted::File:
                return MakeFile(path, "planted", 0644, kOtherUser, kOtherGroup);
            case Planted::Link:
                why = Check(::symlink("log.txt", path.c_str()), "symlink");
                break;
            case Planted::Pipe:
                why = Check(::mkfifo(path.c_str(), 0644), "mkfifo");
                break;
            case Planted::Folder:
                why = Check(::mkdir(path.c_str(), 0755), "mkdir");
                break;
        }
        return why.empty() ? Check(::lchown(path.c_str(), kOtherUser, kOtherGroup), "lchown") : why;
    };
}

// The entries of `all` that are not in `earlier` (by name and inode).
std::map<std::string, ino_t> Without(std::map<std::string, ino_t> all,
                                     const std::map<std::string, ino_t>& earlier) {
    std::erase_if(all, [&](const auto& entry) {
        const auto found = earlier.find(entry.first);
        return found != earlier.end() && found->second == entry.second;
    });
    return all;
}

// A way the old log can be: none, one name (replaced), two names (written in place).
struct LogKind {
    const char* name;
    bool oldLog;
    bool secondName;
};

const LogKind kLogKinds[] = {
    {"a new log", false, false},
    {"one name (replaced)", true, false},
    {"two names (written in place)", true, true},
};

// Makes the log of `kind` with the old text in a new folder `folder`.
void MakeLog(const std::string& folder, const LogKind& kind) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    if (kind.oldLog) {
        CreateFile(folder + "/log.txt", kOld);
    }
    if (kind.secondName) {
        ASSERT_EQ(::link((folder + "/log.txt").c_str(), (folder + "/other.txt").c_str()), 0);
    }
}

// Checks that the folder holds the log of `kind` with `text` under each of its names, and
// nothing else.
void ExpectLog(const std::string& folder, const LogKind& kind, const std::string& text) {
    std::set<std::string> names = {"log.txt"};
    if (kind.secondName) {
        names.insert("other.txt");
    }
    if (!kind.oldLog && text == kOld) {
        names.clear();  // the old state: no log
    }
    EXPECT_EQ(Entries(folder), names);
    for (const std::string& name : names) {
        EXPECT_TRUE(ReadFile(folder + "/" + name) == text)
            << name << " holds " << ReadFile(folder + "/" + name).size() << " bytes of "
            << ReadFile(folder + "/" + name).substr(0, 1) << ", not the "
            << (text == kOld ? "old" : "new") << " text";
    }
}

// A long name as a message shows it: its end, cut between characters.
std::string Shown(const std::string& name) {
    std::size_t start = name.size() > 24 ? name.size() - 24 : 0;
    while (start < name.size() && (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80) {
        ++start;
    }
    return (start > 0 ? "..." : "") + name.substr(start);
}

class LogFileAttackTest : public SituationTable {
protected:
    // Saves `text` with the program run as `run` to a log of each kind, each in a folder of its
    // own, and checks how each save ended.
    void SaveEveryLogKind(const ProgramRun& run, const std::string& text,
                          const std::function<void(const LogKind&, const std::string&,
                                                   const ProgramEnding&)>& check) {
        const std::string textFile = TextFile("text", text);
        for (const LogKind& kind : kLogKinds) {
            SCOPED_TRACE(kind.name);
            const std::string folder = Path(std::string("f-") + kind.name);
            MakeLog(folder, kind);
            check(kind, folder, RunSaveProgram(run, folder + "/log.txt", textFile));
        }
    }

    // Makes `folder` as `kind` makes it, with the user's old log under two names, and kills a
    // save of that log in place (the program as KilledAtTheCut() runs it) once it has written:
    // what the save left behind stays in the folder.
    void LeaveAKilledSavesLeftovers(const ProgramRun& killedAtTheCut, const Step& kind,
                                    const std::string& folder) {
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(All({kind, OldLogOfTheUser, SecondName})(folder), "");
        const ProgramEnding killed =
            RunSaveProgram(killedAtTheCut, folder + "/log.txt", TextFile("text", kShortNew));
        ASSERT_TRUE(killed.Killed(SIGKILL)) << killed;
    }

    // Writes `text` into a file of the test's own and returns its path.
    std::string TextFile(const std::string& name, const std::string& text) {
        const std::string path = Path(name);
        CreateFile(path, text);
        return path;
    }

    // Checks that the hidden entries of one save are all still there.
    void ExpectStillThere(const std::string& folder, const std::map<std::string, ino_t>& own,
                          const char* whose) {
        const std::map<std::string, ino_t> now = HiddenEntries(folder);
        for (const auto& [name, inode] : own) {
            const auto found = now.find(name);
            EXPECT_TRUE(found != now.end() && found->second == inode)
                << "the hidden file " << Shown(name) << " of " << whose
                << " was removed or replaced by the other save";
        }
    }
};

// Two names sharing their first 246 bytes (123 Cyrillic letters), so that hidden names made
// from them by cutting are alike; each with a second name (written in place) or without.
struct SimilarNames {
    const char* name;
    bool secondNames;
};

// Save A gives a file of its own a name and is stopped there (strace stops it at its first
// link); save B then runs to the same point; A ends, then B. Each save must end with its own
// text under its own name, none may take away a hidden file of the other, and none is left.
TEST_F(LogFileAttackTest, SavesOfNamesWithTheSameStartKeepTheirOwnHiddenFiles) {
    ProgramRun stopAtFirstLink;
    stopAtFirstLink.strace = {"-qq", "-e", "trace=linkat", "-e",
                              "inject=linkat:signal=SIGSTOP:when=1"};
    if (const std::string why = SaveProgramUnavailable(stopAtFirstLink); !why.empty()) {
        GTEST_SKIP() << why;
    }
    std::string start;
    for (int i = 0; i < 123; ++i) {
        start += "\xD1\x8F";  // я
    }
    const std::string textA = TextFile("text-a", std::string(3000, 'A'));
    const std::string textB = TextFile("text-b", std::string(5000, 'B'));
    const SimilarNames rows[] = {{"one name each (replaced)", false},
                                 {"two names each (written in place)", true}};
    for (std::size_t row = 0; row < std::size(rows); ++row) {
        SCOPED_TRACE(rows[row].name);
        const std::string folder = Path("row" + std::to_string(row));
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const std::string a = folder + "/" + start + "a.txt";
        const std::string b = folder + "/" + start + "b.txt";
        for (const auto& [log, second] : {std::pair{a, "/second-a"}, std::pair{b, "/second-b"}}) {
            CreateFile(log, kOld);
            if (rows[row].secondNames) {
                ASSERT_EQ(::link(log.c_str(), (folder + second).c_str()), 0);
            }
        }
        SaveProgram saveA(stopAtFirstLink, a, textA);
        saveA.ReadUntil("stopped by SIGSTOP");
        const std::map<std::string, ino_t> ownA = HiddenEntries(folder);
        SaveProgram saveB(stopAtFirstLink, b, textB);
        saveB.ReadUntil("stopped by SIGSTOP");
        ExpectStillThere(folder, ownA, "save A");
        const std::map<std::string, ino_t> ownB = Without(HiddenEntries(folder), ownA);
        saveA.Continue();
        const ProgramEnding endA = saveA.Finish();
        ExpectStillThere(folder, ownB, "save B");
        saveB.Continue();
        const ProgramEnding endB = saveB.Finish();
        EXPECT_TRUE(endA.exited && endA.code == 0) << "save A: " << endA;
        EXPECT_TRUE(endB.exited && endB.code == 0) << "save B: " << endB;
        EXPECT_TRUE(ReadFile(a) == ReadFile(textA))
            << "save A ended with " << endA << ", its log holds "
            << (ReadFile(a) == ReadFile(textB) ? "the text of save B" : "another text");
        EXPECT_TRUE(ReadFile(b) == ReadFile(textB))
            << "save B ended with " << endB << ", its log holds "
            << (ReadFile(b) == ReadFile(textA) ? "the text of save A" : "another text");
        EXPECT_TRUE(HiddenEntries(folder).empty()) << "hidden files are left";
    }
}

// Another user has put something at a name that hidden files of the save once had. The save
// neither fails because of it nor touches it.
TEST_F(LogFileAttackTest, AnotherUsersEntryAtAHiddenNameChangesNothing) {
    TROV_SKIP_UNDER_EMULATOR();
    struct Way {
        const char* name;
        const char* hidden;
        bool secondName;
    };
    const Way ways[] = {{"replaced", ".log.txt.trov-new", false},
                        {"written in place", ".log.txt.trov-old", true}};
    std::deque<std::string> names;
    std::vector<Situation> rows;
    for (const Way& way : ways) {
        for (const PlantedKind& kind : kPlantedKinds) {
            names.push_back(std::string(kind.name) + " at " + way.hidden + ", " + way.name);
            std::vector<Step> steps = {SharedFolder, OldLogOfTheUser};
            if (way.secondName) {
                steps.push_back(SecondName);
            }
            steps.push_back(PlantedByAnotherUser(kind.what, way.hidden));
            rows.push_back({names.back().c_str(),
                            {},
                            All(steps),
                            "log.txt",
                            kNew,
                            Unprivileged(),
                            Ending::Ok,
                            "",
                            kProtectedSharedFolders});
        }
    }
    RunTable(rows);
}

// The save program as the unprivileged user, killed where it cuts the file it writes in place
// to the new length: after the new text is written over the start of the old one.
ProgramRun KilledAtTheCut() {
    ProgramRun run;
    run.unprivileged = true;
    run.strace = {"-qq", "-e", "trace=ftruncate", "-e",
                  "inject=ftruncate:error=EINTR:signal=SIGKILL:when=1"};
    return run;
}

// The user saves a log with two names (written in place) in a shared folder where another user
// has put something at the name the copy of the old text once had, and the save is killed
// after its first write to the log, before cutting it to the new length. The old text must be
// whole somewhere: in the log, or in a hidden copy of the user's own beside it; or the new text
// whole in the log.
TEST_F(LogFileAttackTest, KilledInPlaceSaveBesideAnotherUsersEntryLeavesAWholeText) {
    const ProgramRun killedAtTheCut = KilledAtTheCut();
    if (const std::string why = SaveProgramUnavailable(killedAtTheCut); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const SettingsForSituation settings(kProtectedSharedFolders);
    if (!settings.Unmet().empty()) {
        GTEST_SKIP() << settings.Unmet();
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const std::string text = TextFile("text", kShortNew);
    for (const PlantedKind& kind : kPlantedKinds) {
        SCOPED_TRACE(kind.name);
        const std::string folder = Path(std::string("f-") + kind.name);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(All({SharedFolder, OldLogOfTheUser, SecondName,
                       PlantedByAnotherUser(kind.what, ".log.txt.trov-old")})(folder),
                  "");
        const ProgramEnding ending = RunSaveProgram(killedAtTheCut, folder + "/log.txt", text);
        const std::string log = ReadFile(folder + "/log.txt");
        if (log == kOld || log == kShortNew) {
            continue;
        }
        bool copied = false;
        for (const auto& [name, entry] : CaptureFolder(folder)) {
            copied = copied || (name.starts_with(".") && S_ISREG(entry.mode) &&
                                entry.owner == kUnprivilegedUser && entry.content == kOld);
        }
        EXPECT_TRUE(copied) << "the save ended with " << ending << "; the log holds " << log.size()
                            << " bytes, neither the old text nor the new, and "
                            << "no hidden file of the user's holds the old text:\n"
                            << Describe(CaptureFolder(folder));
    }
}

// Another user who may only read the log holds a lock on it, through a descriptor open for
// reading; the lock is held by a process of that user until the situation ends.
// The kinds of lock a reader may take.
enum class ReaderLock { Shared, Exclusive, Read };

Step ReaderHoldsALock(ReaderLock kind) {
    return [kind](const std::string& f) {
        if (!IsRoot()) {
            return std::string("acting as another user needs root");
        }
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0) {
            return Check(-1, "pipe");
        }
        const std::string log = f + "/log.txt";
        if (::fork() == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            const int file = ::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0 &&
                                     ::setuid(kOtherUser) == 0
                                 ? ::open(log.c_str(), O_RDONLY)
                                 : -1;
            const struct flock range { F_RDLCK, SEEK_SET, 0, 0, 0 };
            const bool locked =
                file >= 0 &&
                (kind == ReaderLock::Read
                     ? ::fcntl(file, F_SETLK, &range)
                     : ::flock(file, kind == ReaderLock::Shared ? LOCK_SH : LOCK_EX)) == 0;
            if (locked && ::write(ready[1], "l", 1) == 1) {
                char ignored;
                [[maybe_unused]] const ssize_t ended = ::read(hold[0], &ignored, 1);
            }
            ::_exit(0);
        }
        // `hold` stays open here until the situation ends; then the reader lets go.
        ::close(ready[1]);
        ::close(hold[0]);
        char answer = 0;
        const bool locked = ::read(ready[0], &answer, 1) == 1;
        ::close(ready[0]);
        return locked ? std::string() : std::string("the other user cannot lock the log");
    };
}

TEST_F(LogFileAttackTest, ReadersLockDoesNotStopTheSave) {
    TROV_SKIP_UNDER_EMULATOR();
    const ChildSettings user = Unprivileged();
    const Step logOfTheUser = All({FolderToTheUser, OldLogOfTheUser});
    RunTable({
        {"a shared lock (flock)",
         {},
         All({logOfTheUser, ReaderHoldsALock(ReaderLock::Shared)}),
         "log.txt",
         kNew,
         user,
         Ending::Ok},
        {"an exclusive lock (flock)",
         {},
         All({logOfTheUser, ReaderHoldsALock(ReaderLock::Exclusive)}),
         "log.txt",
         kNew,
         user,
         Ending::Ok},
        {"a read lock (fcntl)",
         {},
         All({logOfTheUser, ReaderHoldsALock(ReaderLock::Read)}),
         "log.txt",
         kNew,
         user,
         Ending::Ok},
        {"an exclusive lock (flock), two hard links (in place)",
         {},
         All({logOfTheUser, SecondName, ReaderHoldsALock(ReaderLock::Exclusive)}),
         "log.txt",
         kNew,
         user,
         Ending::Ok},
    });
}

// With too few descriptors for the folder or the new file, the save ends with the create
// error and the log untouched, or replaces the log; it never writes a file of one name in
// place without a copy because descriptors ran out.
TEST_F(LogFileAttackTest, LackOfDescriptorsNeverMeansWritingInPlace) {
    // The sanitizers' run-time checks memory through a pipe of its own, which a process with no
    // descriptor to spare cannot make; it then reports sound code as faulty.
    const Step withoutSanitizer = [](const std::string&) -> std::string {
#ifdef TROV_SANITIZED
        return "the sanitizers' run-time needs a spare descriptor of its own";
#else
        return "";
#endif
    };
    std::deque<std::string> names;
    std::vector<Situation> rows;
    for (int spare = 1; spare <= 4; ++spare) {
        names.push_back(std::to_string(spare) + " descriptor(s) to spare");
        rows.push_back({names.back().c_str(),
                        {},
                        spare == 1 ? All({withoutSanitizer, OldLog}) : Step(OldLog),
                        "log.txt",
                        kNew,
                        AsRoot().WithSpareDescriptors(spare),
                        Ending::Ok});
    }
    RunTable(rows, [](const Situation& situation, const SituationReport& report) {
        SCOPED_TRACE(situation.name);
        if (report.outcome.ending == Ending::Create) {
            EXPECT_EQ(report.outcome.message, CreateError(report.path, "Too many open files"));
            EXPECT_TRUE(report.after == report.before) << Describe(report.after);
            return;
        }
        ASSERT_EQ(report.outcome.ending, Ending::Ok) << report.outcome.message;
        FolderState expected = report.before;
        const EntryState& log = report.after.at("log.txt");
        expected["log.txt"].content = kNew;
        expected["log.txt"].inode = log.inode;
        EXPECT_NE(log.inode, report.reachedInode)
            << "saved, but in place: the log was written over without a copy";
        EXPECT_TRUE(report.after == expected) << Describe(report.after);
    });
}

// Every sync fails (an I/O error): the save ends with an error and the old log whole under
// every name, for nothing it wrote is known to be on the disk.
TEST_F(LogFileAttackTest, FailingSyncsKeepTheOldLogWhole) {
    ProgramRun syncsFail;
    syncsFail.strace = {"-qq", "-e", "trace=fsync,fdatasync,syncfs", "-e",
                        "inject=fsync,fdatasync,syncfs:error=EIO"};
    if (const std::string why = SaveProgramUnavailable(syncsFail); !why.empty()) {
        GTEST_SKIP() << why;
    }
    SaveEveryLogKind(
        syncsFail, kNew,
        [](const LogKind& kind, const std::string& folder, const ProgramEnding& ending) {
            EXPECT_TRUE(ending.exited && (ending.code == 1 || ending.code == 2)) << ending;
            ExpectLog(folder, kind, kOld);
        });
}

// A file size limit below the old log's size, with SIGXFSZ at its default action (which ends
// the process) and a new log within the limit: no death by that signal; the new log whole, or
// an error with the old log whole.
TEST_F(LogFileAttackTest, FileSizeLimitBelowTheOldLogIsNoDeathBySignal) {
    ProgramRun limited;
    limited.fileSizeLimit = 1024;
    if (const std::string why = SaveProgramUnavailable(limited); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string small(100, 's');
    SaveEveryLogKind(
        limited, small,
        [&small](const LogKind& kind, const std::string& folder, const ProgramEnding& ending) {
            ASSERT_TRUE(ending.exited) << ending;
            EXPECT_TRUE(ending.code == 0 || ending.code == 1 || ending.code == 2) << ending;
            ExpectLog(folder, kind, ending.code == 0 ? small : kOld);
        });
}

// What a save writes counts only once it is synced: the new file before it gets the log's
// name, the copy of the old text before the log is first written in place, and the log written
// in place before the save reports success. Read from a trace of each kind of save.
TEST_F(LogFileAttackTest, EveryStepThatCountsComesAfterASync) {
    ProgramRun traced;
    traced.strace = {"-f", "-qq", "-s", "4096", "-e", "trace=%file,%desc,sched_yield"};
    if (const std::string why = SaveProgramUnavailable(traced); !why.empty()) {
        GTEST_SKIP() << why;
    }
    SaveEveryLogKind(traced, kNew,
                     [](const LogKind& kind, const std::string&, const ProgramEnding& ending) {
                         ASSERT_TRUE(ending.exited && ending.code == 0) << ending;
                         const SyncReport report = ReadSyncs(ending.trace, "log.txt", true);
                         EXPECT_TRUE(kind.secondName ? report.targetWritten : report.targetNamed)
                             << "the trace shows no "
                             << (kind.secondName ? "writing in place" : "replacing") << ":\n"
                             << ending.trace;
                         for (const std::string& fault : report.faults) {
                             ADD_FAILURE() << fault;
                         }
                     });
}

// A file mounted over the log cannot be replaced; it is written in place, so that the new text
// shows at the log's name (and in the mounted file).
TEST_F(LogFileAttackTest, FileMountedOverTheLogIsWrittenInPlace) {
    TROV_SKIP_UNDER_EMULATOR();
    RunTable({
        {"a file mounted over the log", Tmpfs("size=1m,mode=0755"), All({OldLog, MountOverTheLog}),
         "log.txt", kNew, AsRoot(), Ending::Ok},
    });
}

// A link to a file that does not exist yet, saved through: a failed save leaves nothing at
// the link's target (the save made that file, and takes it away again).
std::string LinkToANewFile(const std::string& f) {
    return Check(::symlink("new.txt", (f + "/log.txt").c_str()), "symlink");
}

TEST_F(LogFileAttackTest, FailedSaveThroughADanglingLinkLeavesNoFile) {
    TROV_SKIP_UNDER_EMULATOR();
    const std::string large(128 << 10, 'n');
    RunTable({
        {"no room for the log", Tmpfs("size=64k,mode=0755"), LinkToANewFile, "log.txt", large,
         AsRoot(), Ending::Write},
        {"a log larger than the process may write",
         {},
         LinkToANewFile,
         "log.txt",
         kNew,
         AsRoot().WithFileSizeLimit(4096),
         Ending::Write},
    });
}

// A path that names a descriptor of the saving process, open on a regular file: the open file
// is written in place, so the descriptor's file and the file's name hold the new text.
TEST_F(LogFileAttackTest, PathOfAnOpenDescriptorIsWrittenInPlace) {
    TROV_SKIP_UNDER_EMULATOR();
    struct Row {
        const char* path;  // "": a link in the folder to /proc/self/fd/5
        int descriptor;
    };
    const Row rows[] = {{"/dev/stdout", 1}, {"/dev/fd/5", 5}, {"/proc/self/fd/5", 5}, {"", 5}};
    for (std::size_t row = 0; row < std::size(rows); ++row) {
        SCOPED_TRACE(*rows[row].path != '\0' ? rows[row].path : "a link to /proc/self/fd/5");
        const std::string folder = Path("row" + std::to_string(row));
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const std::string file = folder + "/out.txt";
        CreateFile(file, kOld);
        std::string path = rows[row].path;
        if (path.empty()) {
            path = folder + "/log.txt";
            ASSERT_EQ(::symlink("/proc/self/fd/5", path.c_str()), 0);
        }
        const FolderState before = CaptureFolder(folder);
        const SaveOutcome outcome =
            SaveInChild(path, kNew, AsRoot().WithFileOpenAt(rows[row].descriptor, file));
        FolderState expected = before;
        expected["out.txt"].content = kNew;
        const FolderState after = CaptureFolder(folder);
        EXPECT_EQ(outcome.ending, Ending::Ok) << outcome.message;
        EXPECT_EQ(after.at("out.txt").inode, before.at("out.txt").inode)
            << "the open file was replaced by another";
        EXPECT_TRUE(after == expected) << "expected:\n"
                                       << Describe(expected) << "found:\n"
                                       << Describe(after);
    }
}

// The copy that a killed save written in place left is removed by the next save of the same
// name, also where the log is gone meanwhile and that save makes a new one.
TEST_F(LogFileAttackTest, LeftoversGoWithTheNextSaveOfANewLog) {
    const ProgramRun killedAtTheCut = KilledAtTheCut();
    if (const std::string why = SaveProgramUnavailable(killedAtTheCut); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string folder = Path("f");
    ASSERT_NO_FATAL_FAILURE(LeaveAKilledSavesLeftovers(killedAtTheCut, FolderToTheUser, folder));
    ASSERT_EQ(KeptCopies(folder, "log.txt").size(), 1u) << "the killed save kept no copy";
    ASSERT_EQ(::unlink((folder + "/log.txt").c_str()), 0);
    ASSERT_EQ(::unlink((folder + "/other.txt").c_str()), 0);
    const SaveOutcome saved = SaveInChild(folder + "/log.txt", kNew, Unprivileged());
    EXPECT_EQ(saved.ending, Ending::Ok) << saved.message;
    EXPECT_EQ(Entries(folder), std::set<std::string>{"log.txt"}) << "the leftover stayed";
}

// What a killed save left is removed by the user's next save of the file, and only that: a
// file at a name of the same pattern that another user made stays unopened, and so does one
// that a running save holds.
TEST_F(LogFileAttackTest, OnlyTheUsersOwnLeftoversAreRemoved) {
    const ProgramRun killedAtTheCut = KilledAtTheCut();
    if (const std::string why = SaveProgramUnavailable(killedAtTheCut); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string folder = Path("f");
    ASSERT_NO_FATAL_FAILURE(LeaveAKilledSavesLeftovers(killedAtTheCut, SharedFolder, folder));
    const std::vector<std::string> left = KeptCopies(folder, "log.txt");
    ASSERT_EQ(left.size(), 1u) << "the killed save kept no copy:\n"
                               << Describe(CaptureFolder(folder));

    // Two more names of the same pattern: the last random digits changed. The folder loses its
    // sticky bit, so that only the save's own care keeps it from removing another user's file.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    std::string othersName = left.front();
    std::string heldName = left.front();
    othersName.back() = othersName.back() == '0' ? '1' : '0';
    heldName.back() = heldName.back() == '2' ? '3' : '2';
    ASSERT_EQ(MakeFile(othersName, "another user's", 0644, kOtherUser, kOtherGroup), "");
    ASSERT_EQ(MakeFile(heldName, "in use", 0600, kUnprivilegedUser, kUnprivilegedGroup), "");
    const int held = ::open(heldName.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const SaveOutcome saved = SaveInChild(folder + "/log.txt", kNew, Unprivileged());
    ::close(held);
    EXPECT_EQ(saved.ending, Ending::Ok) << saved.message;
    EXPECT_TRUE(ReadFile(folder + "/log.txt") == kNew);
    EXPECT_FALSE(std::filesystem::exists(left.front())) << "the user's leftover stayed";
    EXPECT_EQ(ReadFile(othersName), "another user's");
    EXPECT_EQ(ReadFile(heldName), "in use");
}

}  // namespace
}  // namespace trov::logfile_test
