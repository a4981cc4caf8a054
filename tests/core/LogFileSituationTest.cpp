// Saves that meet full, limited or unusual file systems: each ends with the new text whole, or
// with the expected error and the folder exactly as before (content, mode, owner, ACL and other
// extended attributes, links), and never with a temporary file left behind.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

TEST_F(LogFileSituationTest, FullOrLimitedFileSystemKeepsTheOldLog) {
    const auto oldLog = [](const std::string& folder, uid_t owner = 0) {
        return MakeFile(folder + "/log.txt", kOld, 0644, owner, owner);
    };
    RunTable({
        {"no free inode", "size=1m,nr_inodes=16,mode=0755",
         [&](const std::string& f) {
             return Steps({oldLog(f), FillInodes(f)});
         },
         "log.txt", kNew, AsRoot(), "create", "No space left on device"},
        {"full disk", "size=64k,mode=0755",
         [&](const std::string& f) {
             return Steps({oldLog(f), FillSpace(f)});
         },
         "log.txt", kNew, AsRoot(), "write"},
        {"full disk, folder the user may not write (in place)", "size=64k,mode=0755",
         [&](const std::string& f) {
             return Steps({oldLog(f, kUnprivilegedUser), FillSpace(f)});
         },
         "log.txt", kNew, Unprivileged(), "write"},
        {"full disk, two hard links (in place)", "size=64k,mode=0755",
         [&](const std::string& f) {
             return Steps(
                 {oldLog(f),
                  Failed("link", ::link((f + "/log.txt").c_str(), (f + "/other.txt").c_str())),
                  FillSpace(f)});
         },
         "log.txt", kNew, AsRoot(), "write"},
        {"target is a mount point, the rename is refused", "size=1m,mode=0755",
         [&](const std::string& f) {
             return Steps(
                 {oldLog(f), MakeFile(f + "/bound.txt", "bound", 0644),
                  Failed("bind mount", ::mount((f + "/bound.txt").c_str(), (f + "/log.txt").c_str(),
                                               nullptr, MS_BIND, nullptr))});
         },
         "log.txt", kNew, AsRoot(), "write"},
    });
}

// Where the kernel's tmpfs keeps no quotas, this skips; the same failure on other file systems
// takes the same way as a full disk.
TEST_F(LogFileSituationTest, QuotaUsedUpKeepsTheOldLog) {
    RunTable({
        {"quota of files used up", "size=1m,mode=0755,usrquota,usrquota_inode_hardlimit=1",
         [&](const std::string& f) {
             return Steps(
                 {Failed("chown", ::chown(f.c_str(), kUnprivilegedUser, 0)),
                  MakeFile(f + "/log.txt", kOld, 0644, kUnprivilegedUser, kUnprivilegedUser)});
         },
         "log.txt", kNew, Unprivileged(), "create", "Disk quota exceeded"},
    });
}

TEST_F(LogFileSituationTest, ReplacedFileStaysTheSameFileForEveryone) {
    const auto oldLog = [](const std::string& folder, mode_t mode = 0644, gid_t group = 0) {
        return MakeFile(folder + "/log.txt", kOld, mode, 0, group);
    };
    const auto handFolderOver = [](const std::string& folder) {
        return Failed("chown", ::chown(folder.c_str(), kUnprivilegedUser, kUnprivilegedGroup));
    };
    const auto namedUserAcl = [](const std::string& folder) {
        return SetAttribute(folder + "/log.txt", "system.posix_acl_access", NamedUserAcl());
    };
    RunTable({
        {"two hard links", nullptr,
         [&](const std::string& f) {
             return Steps({oldLog(f), Failed("link", ::link((f + "/log.txt").c_str(),
                                                            (f + "/other.txt").c_str()))});
         },
         "log.txt", kNew, AsRoot(), "ok"},
        {"ACL with a named user", nullptr,
         [&](const std::string& f) {
             return Steps({oldLog(f), namedUserAcl(f)});
         },
         "log.txt", kNew, AsRoot(), "ok"},
        {"ACL with a named user, saved by that user", nullptr,
         [&](const std::string& f) {
             return Steps({oldLog(f), namedUserAcl(f), handFolderOver(f)});
         },
         "log.txt", kNew, Unprivileged(), "ok"},
        {"user attributes", nullptr,
         [&](const std::string& f) {
             return Steps({oldLog(f), SetAttribute(f + "/log.txt", "user.origin", "test"),
                           SetAttribute(f + "/log.txt", "user.empty", "")});
         },
         "log.txt", kNew, AsRoot(), "ok"},
        {"folder with a default ACL, file without", nullptr,
         [&](const std::string& f) {
             return Steps({oldLog(f, 0640), SetAttribute(f, "system.posix_acl_default",
                                                         AclValue({{kAclUserObject, 7, kAclNoId},
                                                                   {kAclUser, 7, kUnprivilegedUser},
                                                                   {kAclGroupObject, 5, kAclNoId},
                                                                   {kAclMask, 7, kAclNoId},
                                                                   {kAclOther, 5, kAclNoId}}))});
         },
         "log.txt", kNew, AsRoot(), "ok"},
        {"another owner, writable through the group", nullptr,
         [&](const std::string& f) {
             return Steps({oldLog(f, 0664, kUnprivilegedGroup), handFolderOver(f)});
         },
         "log.txt", kNew, Unprivileged(), "ok"},
    });
}

// A chain of `count` links, l1 -> log.txt, l2 -> l1, ... in the folder, next to log.txt.
std::string LinkChain(const std::string& folder, int count) {
    std::string why = MakeFile(folder + "/log.txt", kOld, 0644);
    for (int link = 1; link <= count && why.empty(); ++link) {
        const std::string target = link == 1 ? "log.txt" : "l" + std::to_string(link - 1);
        why = Failed("symlink",
                     ::symlink(target.c_str(), (folder + "/l" + std::to_string(link)).c_str()));
    }
    return why;
}

TEST_F(LogFileSituationTest, WhatCannotBeSavedSafelyIsRefused) {
    const auto chain = [](const std::string& f) { return LinkChain(f, 41); };
    ChildSettings noSpareFiles;
    noSpareFiles.spareDescriptors = 2;
    RunTable({
        {"40 chained links, as many as the system follows", nullptr, chain, "l40", kNew, AsRoot(),
         "ok"},
        {"41 chained links", nullptr, chain, "l41", kNew, AsRoot(), "create",
         "Too many levels of symbolic links"},
        {"NUL byte in the path", nullptr,
         [](const std::string& f) { return MakeFile(f + "/log.txt", kOld, 0644); },
         std::string("log.txt\0.bak", 12), kNew, AsRoot(), "create", "Invalid argument"},
        {"no open file to spare", nullptr,
         [](const std::string& f) { return MakeFile(f + "/log.txt", kOld, 0644); }, "log.txt", kNew,
         noSpareFiles, "create", "Too many open files"},
    });
}

}  // namespace
}  // namespace trov::logfile_test
