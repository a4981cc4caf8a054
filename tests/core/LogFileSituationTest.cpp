// Saves that meet full, limited or unusual file systems: each ends with the new text whole, or
// with the expected error and the folder exactly as before (content, mode, owner, ACL and other
// extended attributes, links), and never with a temporary file left behind.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LogFileSituation.h"
#include "LogFileTestSupport.h"

namespace trov::logfile_test {
namespace {

const std::string kOld(4096, 'o');
const std::string kNew(8192, 'n');

// user:nobody:rw- with the mask rw- on a file of mode 0644 (which it turns into 0664).
std::string NamedUserAcl() {
    return AclValue({{kAclUserObject, 6, kAclNoId},
                     {kAclUser, 6, kUnprivilegedUser},
                     {kAclGroupObject, 4, kAclNoId},
                     {kAclMask, 6, kAclNoId},
                     {kAclOther, 4, kAclNoId}});
}

class LogFileSituationTest : public LogFileTest {
protected:
    // Runs every row, each in a folder of its own; rows that this machine cannot set up are
    // named in the skip message once all the others have been checked.
    void RunTable(const std::vector<Situation>& situations) {
        std::string skipped;
        for (std::size_t row = 0; row < situations.size(); ++row) {
            const SituationReport report =
                RunSituation(situations[row], Path("row" + std::to_string(row)));
            if (!report.skipped.empty()) {
                skipped += std::string("\n  ") + situations[row].name + ": " + report.skipped;
                continue;
            }
            CheckSituation(situations[row], report);
        }
        if (!skipped.empty()) {
            GTEST_SKIP() << "rows not set up on this machine:" << skipped;
        }
    }
};

std::string OldLog(const std::string& f) {
    return MakeFile(f + "/log.txt", kOld, 0644);
}

std::string OldLogOfTheUser(const std::string& f) {
    return MakeFile(f + "/log.txt", kOld, 0644, kUnprivilegedUser, kUnprivilegedGroup);
}

std::string OldLogSharedWithTheUsersGroup(const std::string& f) {
    return MakeFile(f + "/log.txt", kOld, 0664, 0, kUnprivilegedGroup);
}

std::string OldLogForTheOwnerAndGroup(const std::string& f) {
    return MakeFile(f + "/log.txt", kOld, 0640);
}

std::string SecondName(const std::string& f) {
    return Check(::link((f + "/log.txt").c_str(), (f + "/other.txt").c_str()), "link");
}

std::string FolderToTheUser(const std::string& f) {
    return Check(::chown(f.c_str(), kUnprivilegedUser, kUnprivilegedGroup), "chown");
}

std::string AclWithTheUser(const std::string& f) {
    return SetAttribute(f + "/log.txt", "system.posix_acl_access", NamedUserAcl());
}

std::string UserAttributes(const std::string& f) {
    return Steps({[&] { return SetAttribute(f + "/log.txt", "user.origin", "test"); },
                  [&] { return SetAttribute(f + "/log.txt", "user.empty", ""); }});
}

// New files in the folder get user:nobody:rwx (under the mask) by default.
std::string DefaultAclOnTheFolder(const std::string& f) {
    return SetAttribute(f, "system.posix_acl_default",
                        AclValue({{kAclUserObject, 7, kAclNoId},
                                  {kAclUser, 7, kUnprivilegedUser},
                                  {kAclGroupObject, 5, kAclNoId},
                                  {kAclMask, 7, kAclNoId},
                                  {kAclOther, 5, kAclNoId}}));
}

// Another file mounted over log.txt, so that log.txt cannot be renamed over.
std::string MountOverTheLog(const std::string& f) {
    return Steps({[&] { return MakeFile(f + "/bound.txt", "bound", 0644); },
                  [&] {
                      return Check(::mount((f + "/bound.txt").c_str(), (f + "/log.txt").c_str(),
                                           nullptr, MS_BIND, nullptr),
                                   "bind mount");
                  }});
}

// A chain of 41 links next to log.txt: l1 -> log.txt, l2 -> l1, ..., l41 -> l40.
std::string LinkChain(const std::string& f) {
    std::string why;
    for (int link = 1; link <= 41 && why.empty(); ++link) {
        const std::string target = link == 1 ? "log.txt" : "l" + std::to_string(link - 1);
        why =
            Check(::symlink(target.c_str(), (f + "/l" + std::to_string(link)).c_str()), "symlink");
    }
    return why;
}

const Step kSmallDisk = Tmpfs("size=64k,mode=0755");

TEST_F(LogFileSituationTest, FullOrLimitedFileSystemKeepsTheOldLog) {
    RunTable({
        {"no free inode", Tmpfs("size=1m,nr_inodes=16,mode=0755"), All({OldLog, FillInodes}),
         "log.txt", kNew, AsRoot(), Ending::Create, "No space left on device"},
        {"full disk", kSmallDisk, All({OldLog, FillSpace}), "log.txt", kNew, AsRoot(),
         Ending::Write},
        {"full disk, folder the user may not write (in place)", kSmallDisk,
         All({OldLogOfTheUser, FillSpace}), "log.txt", kNew, Unprivileged(), Ending::Write},
        {"full disk, two hard links (in place)", kSmallDisk, All({OldLog, SecondName, FillSpace}),
         "log.txt", kNew, AsRoot(), Ending::Write},
        {"target is a mount point, the rename is refused", Tmpfs("size=1m,mode=0755"),
         All({OldLog, MountOverTheLog}), "log.txt", kNew, AsRoot(), Ending::Write},
    });
}

// Where the kernel's tmpfs keeps no quotas, this skips; the same failure on other file systems
// takes the same way as a full disk.
TEST_F(LogFileSituationTest, QuotaUsedUpKeepsTheOldLog) {
    RunTable({
        {"quota of files used up", Tmpfs("size=1m,mode=0755,usrquota,usrquota_inode_hardlimit=1"),
         All({FolderToTheUser, OldLogOfTheUser}), "log.txt", kNew, Unprivileged(), Ending::Create,
         "Disk quota exceeded"},
    });
}

TEST_F(LogFileSituationTest, ReplacedFileStaysTheSameFileForEveryone) {
    RunTable({
        {"two hard links", {}, All({OldLog, SecondName}), "log.txt", kNew, AsRoot(), Ending::Ok},
        {"ACL with a named user",
         {},
         All({OldLog, AclWithTheUser}),
         "log.txt",
         kNew,
         AsRoot(),
         Ending::Ok},
        {"ACL with a named user, saved by that user",
         {},
         All({OldLog, AclWithTheUser, FolderToTheUser}),
         "log.txt",
         kNew,
         Unprivileged(),
         Ending::Ok},
        {"user attributes",
         {},
         All({OldLog, UserAttributes}),
         "log.txt",
         kNew,
         AsRoot(),
         Ending::Ok},
        {"folder with a default ACL, file without",
         {},
         All({OldLogForTheOwnerAndGroup, DefaultAclOnTheFolder}),
         "log.txt",
         kNew,
         AsRoot(),
         Ending::Ok},
        {"another owner, writable through the group",
         {},
         All({OldLogSharedWithTheUsersGroup, FolderToTheUser}),
         "log.txt",
         kNew,
         Unprivileged(),
         Ending::Ok},
    });
}

TEST_F(LogFileSituationTest, WhatCannotBeSavedSafelyIsRefused) {
    RunTable({
        {"40 chained links, as many as the system follows",
         {},
         All({OldLog, LinkChain}),
         "l40",
         kNew,
         AsRoot(),
         Ending::Ok},
        {"41 chained links",
         {},
         All({OldLog, LinkChain}),
         "l41",
         kNew,
         AsRoot(),
         Ending::Create,
         "Too many levels of symbolic links"},
        {"NUL byte in the path",
         {},
         OldLog,
         std::string("log.txt\0.bak", 12),
         kNew,
         AsRoot(),
         Ending::Create,
         "Invalid argument"},
        {"no open file to spare",
         {},
         OldLog,
         "log.txt",
         kNew,
         AsRoot().WithSpareDescriptors(2),
         Ending::Create,
         "Too many open files"},
    });
}

}  // namespace
}  // namespace trov::logfile_test
