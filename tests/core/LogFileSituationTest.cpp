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

#include "LogFileTestSupport.h"
#include "SaveSituation.h"

namespace trov::logfile_test {
namespace {

const std::string kOld(4096, 'o');
const std::string kNew(8192, 'n');

ChildSettings AsRoot() {
    return ChildSettings{};
}

ChildSettings Unprivileged() {
    ChildSettings settings;
    settings.unprivileged = true;
    return settings;
}

// Stops at the first reason that a step cannot be done here.
std::string Steps(std::initializer_list<std::string> reasons) {
    for (const std::string& reason : reasons) {
        if (!reason.empty()) {
            return reason;
        }
    }
    return "";
}

std::string Failed(const char* what, int result) {
    return result == 0 ? "" : std::string(what) + " failed";
}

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

// Steps that make a folder ready; each returns "" or why it cannot be done here.
using Step = std::function<std::string(const std::string& folder)>;

Step All(std::vector<Step> steps) {
    return [steps](const std::string& folder) {
        for (const Step& step : steps) {
            if (std::string why = step(folder); !why.empty()) {
                return why;
            }
        }
        return std::string();
    };
}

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
    return Failed("link", ::link((f + "/log.txt").c_str(), (f + "/other.txt").c_str()));
}

std::string FolderToTheUser(const std::string& f) {
    return Failed("chown", ::chown(f.c_str(), kUnprivilegedUser, kUnprivilegedGroup));
}

std::string AclWithTheUser(const std::string& f) {
    return SetAttribute(f + "/log.txt", "system.posix_acl_access", NamedUserAcl());
}

std::string UserAttributes(const std::string& f) {
    return Steps({SetAttribute(f + "/log.txt", "user.origin", "test"),
                  SetAttribute(f + "/log.txt", "user.empty", "")});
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
    return Steps({MakeFile(f + "/bound.txt", "bound", 0644),
                  Failed("bind mount", ::mount((f + "/bound.txt").c_str(), (f + "/log.txt").c_str(),
                                               nullptr, MS_BIND, nullptr))});
}

// A chain of 41 links next to log.txt: l1 -> log.txt, l2 -> l1, ..., l41 -> l40.
std::string LinkChain(const std::string& f) {
    std::string why;
    for (int link = 1; link <= 41 && why.empty(); ++link) {
        const std::string target = link == 1 ? "log.txt" : "l" + std::to_string(link - 1);
        why =
            Failed("symlink", ::symlink(target.c_str(), (f + "/l" + std::to_string(link)).c_str()));
    }
    return why;
}

constexpr const char* kSmallDisk = "size=64k,mode=0755";

TEST_F(LogFileSituationTest, FullOrLimitedFileSystemKeepsTheOldLog) {
    RunTable({
        {"no free inode", "size=1m,nr_inodes=16,mode=0755", All({OldLog, FillInodes}), "log.txt",
         kNew, AsRoot(), "create", "No space left on device"},
        {"full disk", kSmallDisk, All({OldLog, FillSpace}), "log.txt", kNew, AsRoot(), "write"},
        {"full disk, folder the user may not write (in place)", kSmallDisk,
         All({OldLogOfTheUser, FillSpace}), "log.txt", kNew, Unprivileged(), "write"},
        {"full disk, two hard links (in place)", kSmallDisk, All({OldLog, SecondName, FillSpace}),
         "log.txt", kNew, AsRoot(), "write"},
        {"target is a mount point, the rename is refused", "size=1m,mode=0755",
         All({OldLog, MountOverTheLog}), "log.txt", kNew, AsRoot(), "write"},
    });
}

// Where the kernel's tmpfs keeps no quotas, this skips; the same failure on other file systems
// takes the same way as a full disk.
TEST_F(LogFileSituationTest, QuotaUsedUpKeepsTheOldLog) {
    RunTable({
        {"quota of files used up", "size=1m,mode=0755,usrquota,usrquota_inode_hardlimit=1",
         All({FolderToTheUser, OldLogOfTheUser}), "log.txt", kNew, Unprivileged(), "create",
         "Disk quota exceeded"},
    });
}

TEST_F(LogFileSituationTest, ReplacedFileStaysTheSameFileForEveryone) {
    RunTable({
        {"two hard links", nullptr, All({OldLog, SecondName}), "log.txt", kNew, AsRoot(), "ok"},
        {"ACL with a named user", nullptr, All({OldLog, AclWithTheUser}), "log.txt", kNew, AsRoot(),
         "ok"},
        {"ACL with a named user, saved by that user", nullptr,
         All({OldLog, AclWithTheUser, FolderToTheUser}), "log.txt", kNew, Unprivileged(), "ok"},
        {"user attributes", nullptr, All({OldLog, UserAttributes}), "log.txt", kNew, AsRoot(),
         "ok"},
        {"folder with a default ACL, file without", nullptr,
         All({OldLogForTheOwnerAndGroup, DefaultAclOnTheFolder}), "log.txt", kNew, AsRoot(), "ok"},
        {"another owner, writable through the group", nullptr,
         All({OldLogSharedWithTheUsersGroup, FolderToTheUser}), "log.txt", kNew, Unprivileged(),
         "ok"},
    });
}

TEST_F(LogFileSituationTest, WhatCannotBeSavedSafelyIsRefused) {
    ChildSettings noSpareFiles;
    noSpareFiles.spareDescriptors = 2;
    RunTable({
        {"40 chained links, as many as the system follows", nullptr, All({OldLog, LinkChain}),
         "l40", kNew, AsRoot(), "ok"},
        {"41 chained links", nullptr, All({OldLog, LinkChain}), "l41", kNew, AsRoot(), "create",
         "Too many levels of symbolic links"},
        {"NUL byte in the path", nullptr, OldLog, std::string("log.txt\0.bak", 12), kNew, AsRoot(),
         "create", "Invalid argument"},
        {"no open file to spare", nullptr, OldLog, "log.txt", kNew, noSpareFiles, "create",
         "Too many open files"},
    });
}

}  // namespace
}  // namespace trov::logfile_test
