// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Saves whose turns someone else tries to take away or that the system runs short for: a lock
// folder another user made first, a run-time folder with no room, a name that keeps changing
// under the save, a hidden file seen before it is marked, memory used up, and a kept copy that
// a message named. Each save ends with one whole log, or with one of the two errors and the old
// log whole.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "LogFileTestSupport.h"

namespace trov::logfile_test {
namespace {

const std::string kOld(4096, 'o');
const std::string kNew(8192, 'n');

// The ways an existing log is saved: replaced (one name), or written in place (two names).
struct LogWay {
    const char* name;
    bool inPlace;
};
const LogWay kLogWays[] = {{"one name (replaced)", false}, {"two names (written in place)", true}};

// Makes the log `log.txt` of `way` with the old text in the folder, the unprivileged user's.
void MakeLogOfTheUser(const std::string& folder, const LogWay& way) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    CreateFile(folder + "/log.txt", kOld);
    if (way.inPlace) {
        ASSERT_EQ(::link((folder + "/log.txt").c_str(), (folder + "/other.txt").c_str()), 0);
    }
    if (IsRoot()) {
        for (const char* name : {"", "/log.txt", "/other.txt"}) {
            ::lchown((folder + name).c_str(), kUnprivilegedUser, kUnprivilegedGroup);
        }
    }
}

// Checks that every name of the log holds `text` and that nothing else is in the folder.
void ExpectLog(const std::string& folder, const LogWay& way, const std::string& text) {
    std::set<std::string> names = {"log.txt"};
    if (way.inPlace) {
        names.insert("other.txt");
    }
    EXPECT_EQ(Entries(folder), names);
    for (const std::string& name : names) {
        EXPECT_TRUE(ReadFile(folder + "/" + name) == text)
            << name << " holds " << ReadFile(folder + "/" + name).size() << " bytes, not the "
            << (text == kOld ? "old" : "new") << " text";
    }
}

// In a mount namespace of its own, the child gets an empty /tmp (the test folder stays where it
// is, bound into it) and an empty /run/user, so that nothing of another test or helper is seen
// there; `prepare` then sets up the rest as root.
std::string PrivateTmp(const std::string& testFolder, const std::function<std::string()>& prepare) {
    int folder = -1;  // opened within the new namespace, so that it can be bound there
    return Steps({
        [] { return Check(::unshare(CLONE_NEWNS), "no mount namespace of its own"); },
        [] {
            return Check(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), "mounts");
        },
        [&] {
            folder = ::open(testFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            return Check(folder < 0 ? -1 : 0, "cannot open the test folder");
        },
        [] { return Check(::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777"), "no tmpfs on /tmp"); },
        [] {
            return ::access("/run/user", F_OK) != 0
                       ? ""
                       : Check(::mount("tmpfs", "/run/user", "tmpfs", 0, "mode=755"), "/run/user");
        },
        [&] {
            if (!testFolder.starts_with("/tmp/")) {
                return std::string();
            }
            std::error_code ignored;
            std::filesystem::create_directories(testFolder, ignored);
            const std::string bound = "/proc/self/fd/" + std::to_string(folder);
            return Check(::mount(bound.c_str(), testFolder.c_str(), nullptr, MS_BIND, nullptr),
                         "cannot bind the test folder");
        },
        prepare,
    });
}

// Runs one save of kNew to `path` in a child with a private /tmp, prepared by `prepare`, and
// `XDG_RUNTIME_DIR` as given (nullptr: unset), as the unprivileged user.
SaveOutcome SaveWithPrivateTmp(const std::string& testFolder, const std::string& path,
                               const std::function<std::string()>& prepare, const char* runtime) {
    return SaveInChild(path, kNew, [&] {
        return Steps({
            [&] { return PrivateTmp(testFolder, prepare); },
            [&] {
                return runtime != nullptr ? Check(::setenv("XDG_RUNTIME_DIR", runtime, 1), "env")
                                          : Check(::unsetenv("XDG_RUNTIME_DIR"), "env");
            },
            [] {
                return Check(::setgroups(0, nullptr) || ::setgid(kUnprivilegedGroup) ||
                                 ::setuid(kUnprivilegedUser),
                             "cannot drop root");
            },
        });
    });
}

// What another user may have put at the user's fallback lock folder /tmp/trov-<uid> first.
struct TakenFirst {
    const char* name;
    std::function<int(const char* path)> make;
};

const TakenFirst kTakenFirst[] = {
    {"a folder of theirs, 0700", [](const char* p) { return ::mkdir(p, 0700); }},
    {"a folder of theirs, 0755, that only they may write to",
     [](const char* p) { return ::mkdir(p, 0755) || ::chmod(p, 0755); }},
    {"a folder of theirs, 0777",
     [](const char* p) { return ::mkdir(p, 0777) || ::chmod(p, 0777); }},
    {"a symbolic link to a folder of theirs",
     [](const char* p) { return ::mkdir("/tmp/theirs", 0777) || ::symlink("/tmp/theirs", p); }},
    {"a plain file", [](const char* p) { return ::close(::creat(p, 0666)); }},
};

// With no run-time folder, another user made /tmp/trov-<uid> first, in one of several shapes.
// Nobody else's folder holds the lock: a save that must be written in place (two names) has no
// turn and ends with the create error that says why, both names whole; a replacement needs no
// turn and goes on.
TEST_F(LogFileTest, LockFolderTakenByAnotherUserNeverLetsSavesGoOnWithoutTurns) {
    TROV_SKIP_UNDER_EMULATOR();
    if (!IsRoot()) {
        GTEST_SKIP() << "another user's folder and a private /tmp need root";
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const std::string lockFolder = "/tmp/trov-" + std::to_string(kUnprivilegedUser);
    for (const TakenFirst& taken : kTakenFirst) {
        for (const LogWay& way : kLogWays) {
            SCOPED_TRACE(std::string(taken.name) + ", " + way.name);
            const std::string folder = Path(std::string(taken.name) + ", " + way.name);
            MakeLogOfTheUser(folder, way);
            const auto plant = [&] {
                return Check(taken.make(lockFolder.c_str()) ||
                                 ::lchown(lockFolder.c_str(), kOtherUser, kOtherGroup),
                             "cannot plant the other user's entry");
            };
            const SaveOutcome outcome =
                SaveWithPrivateTmp(dir_, folder + "/log.txt", plant, nullptr);
            ASSERT_NE(outcome.ending, Ending::Skipped) << outcome.message;
            if (way.inPlace) {
                EXPECT_EQ(outcome.ending, Ending::Create) << outcome.message;
                EXPECT_EQ(outcome.message,
                          CreateError(folder + "/log.txt",
                                      ("No folder of the user's own can hold the lock that saves "
                                       "take turns with (XDG_RUNTIME_DIR is not the user's, and " +
                                       lockFolder + " belongs to someone else)")
                                          .c_str()));
                ExpectLog(folder, way, kOld);
            } else {
                EXPECT_EQ(outcome.ending, Ending::Ok) << outcome.message;
                ExpectLog(folder, way, kNew);
            }
        }
    }
}

// Without $XDG_RUNTIME_DIR (a job of cron, a program run through su), the session's run-time
// folder is still found by the user's number, even where another user took /tmp/trov-<uid>:
// the save written in place has its turn there and saves.
TEST_F(LogFileTest, RunTimeFolderIsFoundByTheUsersNumberWithoutTheEnvironment) {
    TROV_SKIP_UNDER_EMULATOR();
    if (!IsRoot()) {
        GTEST_SKIP() << "a run-time folder of another account and a private /tmp need root";
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const std::string user = std::to_string(kUnprivilegedUser);
    const std::string runTime = "/run/user/" + user;
    const auto sessionFolder = [&] {
        return Steps(
            {[&] {
                 return Check(::mkdir(("/tmp/trov-" + user).c_str(), 0777) ||
                                  ::lchown(("/tmp/trov-" + user).c_str(), kOtherUser, kOtherGroup),
                              "cannot plant the other user's folder");
             },
             [&] {
                 // Only within the private /run/user that PrivateTmp mounted.
                 return Check(::access("/run/user", F_OK), "no /run/user here");
             },
             [&] {
                 return Check(::mkdir(runTime.c_str(), 0700) ||
                                  ::chown(runTime.c_str(), kUnprivilegedUser, kUnprivilegedGroup),
                              "cannot make the user's run-time folder");
             }});
    };
    const LogWay& inPlace = kLogWays[1];
    const std::string folder = Path("log");
    MakeLogOfTheUser(folder, inPlace);
    const SaveOutcome outcome =
        SaveWithPrivateTmp(dir_, folder + "/log.txt", sessionFolder, nullptr);
    if (outcome.ending == Ending::Skipped) {
        GTEST_SKIP() << outcome.message;
    }
    EXPECT_EQ(outcome.ending, Ending::Ok) << outcome.message;
    ExpectLog(folder, inPlace, kNew);
}

// The user's own run-time folder has no inode left, so the lock file cannot be made there: a
// lack of resources, which ends every save with the create error and its reason, the old log
// whole; never a save without turns.
TEST_F(LogFileTest, RunTimeFolderWithoutRoomEndsTheSaveWithTheCreateError) {
    TROV_SKIP_UNDER_EMULATOR();
    if (!IsRoot()) {
        GTEST_SKIP() << "a full run-time folder and a private /tmp need root";
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const std::string user = std::to_string(kUnprivilegedUser);
    const std::string options = "nr_inodes=1,mode=0700,uid=" + user + ",gid=" + user;
    const auto fullRunTime = [&] {
        return Steps({[] { return Check(::mkdir("/tmp/run", 0755), "mkdir"); },
                      [&] {
                          return Check(::mount("tmpfs", "/tmp/run", "tmpfs", 0, options.c_str()),
                                       "cannot mount a tmpfs without inodes");
                      }});
    };
    for (const LogWay& way : kLogWays) {
        SCOPED_TRACE(way.name);
        const std::string folder = Path(way.name);
        MakeLogOfTheUser(folder, way);
        const SaveOutcome outcome =
            SaveWithPrivateTmp(dir_, folder + "/log.txt", fullRunTime, "/tmp/run");
        if (outcome.ending == Ending::Skipped) {
            GTEST_SKIP() << outcome.message;
        }
        EXPECT_EQ(outcome.ending, Ending::Create) << outcome.message;
        EXPECT_EQ(outcome.message, CreateError(folder + "/log.txt", "No space left on device"));
        ExpectLog(folder, way, kOld);
    }
}

// The user's run-time folder may be entered and read by others (0755): the lock file in it is
// still the user's alone, so that another user who holds read locks on all of it (as anyone who
// could open it might) neither stops nor delays a save written in place.
TEST_F(LogFileTest, LockFileInAFolderOthersMayReadIsNotTheirsToLock) {
    TROV_SKIP_UNDER_EMULATOR();
    if (!IsRoot()) {
        GTEST_SKIP() << "another user's lock needs root";
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const std::string runTime = Path("run");
    ASSERT_EQ(::mkdir(runTime.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(runTime.c_str(), 0755), 0);
    ASSERT_EQ(::chown(runTime.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0);
    const LogWay& inPlace = kLogWays[1];
    const std::string folder = Path("log");
    MakeLogOfTheUser(folder, inPlace);
    const auto asTheUser = [&] {
        return Steps({
            [&] { return Check(::setenv("XDG_RUNTIME_DIR", runTime.c_str(), 1), "env"); },
            [] {
                return Check(::setgroups(0, nullptr) || ::setgid(kUnprivilegedGroup) ||
                                 ::setuid(kUnprivilegedUser),
                             "cannot drop root");
            },
        });
    };
    const SaveOutcome first = SaveInChild(folder + "/log.txt", kNew, asTheUser);
    ASSERT_EQ(first.ending, Ending::Ok) << first.message;
    const std::string lockFile = runTime + "/trov-save.lock";
    ASSERT_EQ(::access(lockFile.c_str(), F_OK), 0) << "the save made no lock file in " << runTime;
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        char held = 'n';
        if (::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0 &&
            ::setuid(kOtherUser) == 0) {
            const int file = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
            struct flock all {};
            all.l_type = F_RDLCK;
            all.l_whence = SEEK_SET;
            held = file >= 0 && ::fcntl(file, F_OFD_SETLK, &all) == 0 ? 'y' : 'n';
        }
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &held, 1);
        char end = 0;
        [[maybe_unused]] const ssize_t waited = ::read(done[0], &end, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    const std::string later(5000, 'l');
    const SaveOutcome second = SaveInChild(folder + "/log.txt", later, asTheUser);
    ::close(done[1]);
    ::close(ready[0]);
    int status = 0;
    ::waitpid(other, &status, 0);
    EXPECT_EQ(second.ending, Ending::Ok)
        << second.message
        << (held == 'y' ? " (the other user holds read locks on the lock file)" : "");
    ExpectLog(folder, inPlace, later);
}

// How many descriptors the process has open.
std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Saves of every kind, each looking past a run-time folder that is not the user's own (others
// may write to it) to the next folder for its lock: none leaves a descriptor open in the
// program, which saves again and again.
TEST_F(LogFileTest, SavesLeaveNoDescriptorOpen) {
    const std::string runTime = Path("run");
    ASSERT_EQ(::mkdir(runTime.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(runTime.c_str(), 0777), 0);
    CreateFile(Path("replaced.txt"), kOld);
    CreateFile(Path("in-place.txt"), kOld);
    ASSERT_EQ(::link(Path("in-place.txt").c_str(), Path("other.txt").c_str()), 0);
    // The environment as it was, however the test ends.
    struct Environment {
        std::optional<std::string> runTime;
        ~Environment() {
            runTime ? ::setenv("XDG_RUNTIME_DIR", runTime->c_str(), 1)
                    : ::unsetenv("XDG_RUNTIME_DIR");
        }
    } const environment{std::getenv("XDG_RUNTIME_DIR") != nullptr
                            ? std::optional<std::string>(std::getenv("XDG_RUNTIME_DIR"))
                            : std::nullopt};
    ASSERT_EQ(::setenv("XDG_RUNTIME_DIR", runTime.c_str(), 1), 0);
    const std::size_t open = OpenDescriptors();
    for (const std::string& path : {Path("new.txt"), Path("replaced.txt"), Path("in-place.txt"),
                                    std::string("/dev/null"), Path("missing/log.txt")}) {
        SCOPED_TRACE(path);
        const SaveOutcome outcome = Save(path, kNew);
        EXPECT_EQ(outcome.ending, path.ends_with("missing/log.txt") ? Ending::Create : Ending::Ok)
            << outcome.message;
        EXPECT_EQ(OpenDescriptors(), open) << "the save left a descriptor open";
    }
}

}  // namespace
}  // namespace trov::logfile_test
