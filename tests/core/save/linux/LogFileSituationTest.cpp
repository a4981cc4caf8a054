// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Saves that meet full, limited or unusual file systems: each ends with the new text whole, or
// with the expected error and the folder exactly as before (content, mode, owner, ACL and other
// extended attributes, links), and never with a temporary file left behind.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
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

class LogFileSituationTest : public SituationTable {};

std::string NothingYet(const std::string&) {
    return "";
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
        {"target is a mount point, written in place as the rename is refused",
         Tmpfs("size=1m,mode=0755"), All({OldLog, MountOverTheLog}), "log.txt", kNew, AsRoot(),
         Ending::Ok},
        // The file size limit is a size that a file may have: a text of just that size saves.
        {"a new log as large as the file size limit",
         {},
         NothingYet,
         "log.txt",
         kNew,
         AsRoot().WithFileSizeLimit(kNew.size()),
         Ending::Ok},
        {"a log replaced by one as large as the file size limit",
         {},
         OldLog,
         "log.txt",
         kNew,
         AsRoot().WithFileSizeLimit(kNew.size()),
         Ending::Ok},
        {"two hard links, a text as large as the file size limit (in place)",
         {},
         All({OldLog, SecondName}),
         "log.txt",
         kNew,
         AsRoot().WithFileSizeLimit(kNew.size()),
         Ending::Ok},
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

const std::string kLargeOld(4 << 20, 'o');
const std::string kLargeNew(4 << 20, 'n');

// A copy-on-write file system writes every changed block anew, so that writing over a file
// needs free space however much the file already owns; setting space aside reserves nothing.
TEST_F(LogFileSituationTest, NearlyFullCopyOnWriteFileSystemKeepsTheOldLog) {
    TROV_SKIP_UNDER_EMULATOR();
    const Step btrfs = Image("btrfs", 32);
    const Step largeOldLog = [](const std::string& f) {
        return MakeFile(f + "/log.txt", kLargeOld, 0644);
    };
    const Step largeOldLogOfTheUser = [](const std::string& f) {
        return MakeFile(f + "/log.txt", kLargeOld, 0644, kUnprivilegedUser, kUnprivilegedGroup);
    };
    RunTable({
        {"btrfs nearly full, two hard links (in place)", btrfs,
         All({largeOldLog, SecondName, FillSpace}), "log.txt", kLargeNew, AsRoot(), Ending::Write},
        {"btrfs nearly full, folder the user may not write (in place)", btrfs,
         All({largeOldLogOfTheUser, FillSpace}), "log.txt", kLargeNew, Unprivileged(),
         Ending::Write},
    });
}

// A folder that every user may write to and only the owner of a name may remove it from, like
// /tmp; in it, a folder of the saving user's own that only that user may enter.
std::string SharedFolderWithThePrivateHomeOfTheUser(const std::string& f) {
    return Steps({
        [&] { return Check(::chmod(f.c_str(), 01777), "chmod"); },
        [&] { return Check(::mkdir((f + "/home").c_str(), 0700), "mkdir"); },
        [&] {
            return Check(::chown((f + "/home").c_str(), kUnprivilegedUser, kUnprivilegedGroup),
                         "chown");
        },
        [&] {
            return MakeFile(f + "/home/private.txt", "private", 0600, kUnprivilegedUser,
                            kUnprivilegedGroup);
        },
        [&] { return MakeFile(f + "/root-only.txt", "secret", 0600); },
    });
}

// A symbolic link log.txt -> `target` that `owner` planted.
Step LinkAtTheLog(const char* target, uid_t owner) {
    return [=](const std::string& f) {
        const std::string link = f + "/log.txt";
        return Steps({[&] { return Check(::symlink(target, link.c_str()), "symlink"); },
                      [&] { return Check(::lchown(link.c_str(), owner, owner), "lchown"); }});
    };
}

std::string FileThatAnotherUserPlanted(const std::string& f) {
    return MakeFile(f + "/log.txt", "planted", 0666, kOtherUser, kOtherGroup);
}

// A named pipe that another user made, with a reader waiting at it.
std::string PipeThatAnotherUserPlanted(const std::string& f) {
    const std::string pipe = f + "/log.txt";
    return Steps({[&] { return Check(::mkfifo(pipe.c_str(), 0666), "mkfifo"); },
                  [&] { return Check(::chown(pipe.c_str(), kOtherUser, kOtherGroup), "chown"); },
                  [&] {
                      // Left open on purpose: the reader stays for the whole situation.
                      return Check(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK) < 0 ? -1 : 0,
                                   "open the pipe");
                  }});
}

// What the system refuses any program in a shared folder, the save refuses too: it never
// follows another user's link there to the saving user's own files, nor writes into a file or
// a pipe that another user put at the name.
TEST_F(LogFileSituationTest, SharedFolderRefusesWhatTheSystemRefusesAnyProgram) {
    TROV_SKIP_UNDER_EMULATOR();
    const Step shared = SharedFolderWithThePrivateHomeOfTheUser;
    const ChildSettings user = Unprivileged();
    RunTable({
        {"another user's link to the user's private file",
         {},
         All({shared, LinkAtTheLog("home/private.txt", kOtherUser)}),
         "log.txt",
         kNew,
         user,
         Ending::Create,
         "Permission denied",
         kProtectedSharedFolders},
        {"another user's link to a new file in the user's home",
         {},
         All({shared, LinkAtTheLog("home/new.txt", kOtherUser)}),
         "log.txt",
         kNew,
         user,
         Ending::Create,
         "Permission denied",
         kProtectedSharedFolders},
        {"another user's link to a root-only file, saved by root",
         {},
         All({shared, LinkAtTheLog("root-only.txt", kOtherUser)}),
         "log.txt",
         kNew,
         AsRoot(),
         Ending::Create,
         "Permission denied",
         kProtectedSharedFolders},
        {"a file another user put at the name",
         {},
         All({shared, FileThatAnotherUserPlanted}),
         "log.txt",
         kNew,
         user,
         Ending::Create,
         "Permission denied",
         kProtectedSharedFolders},
        {"a pipe another user put at the name",
         {},
         All({shared, PipeThatAnotherUserPlanted}),
         "log.txt",
         kNew,
         user,
         Ending::Create,
         "Permission denied",
         kProtectedSharedFolders},
        {"the user's own link to the user's private file",
         {},
         All({shared, LinkAtTheLog("home/private.txt", kUnprivilegedUser)}),
         "log.txt",
         kNew,
         user,
         Ending::Ok,
         "",
         kProtectedSharedFolders},
    });
}

// A file capability that lets a program bind to ports below 1024.
std::string CapabilityValue() {
    std::string value;
    for (const std::uint32_t word : {0x02000001u, 1u << 10, 0u, 0u, 0u}) {
        for (int i = 0; i < 4; ++i) {
            value += static_cast<char>((word >> (8 * i)) & 0xFF);
        }
    }
    return value;
}

std::string SetIdProgramWithCapability(const std::string& f) {
    return Steps(
        {[&] { return MakeFile(f + "/log.txt", kOld, 06755); },
         [&] { return SetAttribute(f + "/log.txt", "security.capability", CapabilityValue()); }});
}

std::string SetUserIdFileOfTheUser(const std::string& f) {
    return MakeFile(f + "/log.txt", kOld, 04755, kUnprivilegedUser, kUnprivilegedGroup);
}

TEST_F(LogFileSituationTest, SetIdBitsAndCapabilityOutlastTheWriting) {
    TROV_SKIP_UNDER_EMULATOR();
    RunTable({
        {"set-ID bits and a capability, replaced",
         {},
         SetIdProgramWithCapability,
         "log.txt",
         kNew,
         AsRoot(),
         Ending::Ok},
        {"set-ID bits and a capability, written in place",
         {},
         All({SetIdProgramWithCapability, SecondName}),
         "log.txt",
         kNew,
         AsRoot(),
         Ending::Ok},
        {"the user's own set-user-ID file",
         {},
         All({FolderToTheUser, SetUserIdFileOfTheUser}),
         "log.txt",
         kNew,
         Unprivileged(),
         Ending::Ok},
    });
}

std::string AppendOnly(const std::string& f) {
    const int folder = ::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    const bool set = folder >= 0 && ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= FS_APPEND_FL, ::ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0);
    const std::string why = set ? "" : Check(-1, "this file system keeps no append-only folders");
    if (folder >= 0) {
        ::close(folder);
    }
    return why;
}

TEST_F(LogFileSituationTest, AppendOnlyFolderGetsNoHiddenFile) {
    TROV_SKIP_UNDER_EMULATOR();
    const Step tmpfs = Tmpfs("size=1m,mode=0755");
    RunTable({
        {"existing log in an append-only folder", tmpfs, All({OldLog, AppendOnly}), "log.txt", kNew,
         AsRoot(), Ending::Ok},
        {"new log in an append-only folder", tmpfs, AppendOnly, "log.txt", kNew, AsRoot(),
         Ending::Ok},
    });
}

// The user may enter the folder and make files in it, but not list it.
std::string FolderNotToBeListed(const std::string& f) {
    return Check(::chmod(f.c_str(), 0300), "chmod");
}

// A folder that the user may write to but not list is opened only as a place: the log is made,
// replaced or written in place there as anywhere (what a folder sync or the clean-up of
// leftovers cannot do there is left out).
TEST_F(LogFileSituationTest, FolderThatMayNotBeListedTakesTheLog) {
    const ChildSettings user = Unprivileged();
    RunTable({
        {"a new log",
         {},
         All({FolderToTheUser, FolderNotToBeListed}),
         "log.txt",
         kNew,
         user,
         Ending::Ok},
        {"one name (replaced)",
         {},
         All({FolderToTheUser, OldLogOfTheUser, FolderNotToBeListed}),
         "log.txt",
         kNew,
         user,
         Ending::Ok},
        {"two names (written in place)",
         {},
         All({FolderToTheUser, OldLogOfTheUser, SecondName, FolderNotToBeListed}),
         "log.txt",
         kNew,
         user,
         Ending::Ok},
    });
}

std::string LinkToTheLog(const std::string& f) {
    return Steps({[&] { return Check(::symlink("log.txt", (f + "/link.txt").c_str()), "symlink"); },
                  [&] {
                      return Check(::lchown((f + "/link.txt").c_str(), kUnprivilegedUser,
                                            kUnprivilegedGroup),
                                   "lchown");
                  }});
}

// A link beside the folder to the log in it (for a file system that keeps no links).
std::string LinkFromOutside(const std::string& f) {
    return Check(::symlink((f + "/log.txt").c_str(), (f + "/../link-to-exfat.txt").c_str()),
                 "symlink");
}

std::string WriteOnlyLogOfTheUser(const std::string& f) {
    return MakeFile(f + "/log.txt", kOld, 0200, kUnprivilegedUser, kUnprivilegedGroup);
}

// A log that the user may write but not read: replaced where it has one name; written in place
// where it has two, without a copy, which could not be read from it.
TEST_F(LogFileSituationTest, LogTheUserMayNotReadIsSaved) {
    const ChildSettings user = Unprivileged();
    RunTable({
        {"one name (replaced)",
         {},
         All({FolderToTheUser, WriteOnlyLogOfTheUser}),
         "log.txt",
         kNew,
         user,
         Ending::Ok},
        {"two names (written in place)",
         {},
         All({FolderToTheUser, WriteOnlyLogOfTheUser, SecondName}),
         "log.txt",
         kNew,
         user,
         Ending::Ok},
    });
}

std::string FileOfAnUnmappedUser(const std::string& f) {
    return Steps({[&] { return FolderToTheUser(f); },
                  [&] { return MakeFile(f + "/log.txt", kOld, 0666, kOtherUser, kOtherGroup); }});
}

// The longest name a folder takes, of two-byte characters: a hidden name made from it must be
// cut, and only between characters.
const std::string kLongCyrillicName = [] {
    std::string name;
    for (int i = 0; i < 127; ++i) {
        name += "\xD0\xB6";  // ж
    }
    return name;
}();

TEST_F(LogFileSituationTest, FileSystemsAndNamespacesThatCannotKeepEverything) {
    TROV_SKIP_UNDER_EMULATOR();
    const ChildSettings userWithoutProc = Unprivileged().WithoutProc();
    RunTable({
        {"FAT through FUSE, where modes cannot be changed", Image("vfat", 16, "fusefat -o rw+"),
         OldLog, "log.txt", kNew, AsRoot(), Ending::Ok},
        {"exFAT, a long Cyrillic name", Image("exfat", 16, "mount.exfat-fuse"),
         [](const std::string& f) { return MakeFile(f + "/" + kLongCyrillicName, kOld, 0644); },
         kLongCyrillicName, kNew, AsRoot(), Ending::Ok},
        {"a long Cyrillic name",
         {},
         [](const std::string& f) { return MakeFile(f + "/" + kLongCyrillicName, kOld, 0644); },
         kLongCyrillicName,
         kNew,
         AsRoot(),
         Ending::Ok},
        {"user namespace, a file of a user it does not map",
         {},
         FileOfAnUnmappedUser,
         "log.txt",
         kNew,
         Unprivileged().InOwnUserNamespace(),
         Ending::Ok},
        {"no /proc, a new file", {}, FolderToTheUser, "log.txt", kNew, userWithoutProc, Ending::Ok},
        {"no /proc, an existing file",
         {},
         All({FolderToTheUser, OldLogOfTheUser}),
         "log.txt",
         kNew,
         userWithoutProc,
         Ending::Ok},
        // A file system that cannot set room aside, reached through a link from outside it,
        // without /proc, so that the log is written in place without a copy: a text larger than
        // the file size limit is refused before a byte of it is written.
        {"exFAT without /proc through a link from outside, a text past the size limit",
         Image("exfat", 16, "mount.exfat-fuse"), All({OldLog, LinkFromOutside}),
         "../link-to-exfat.txt", kNew, AsRoot().WithoutProc().WithFileSizeLimit(6000),
         Ending::Write},
        // Where the link leads cannot be told without /proc: the file is written in place.
        {"no /proc, an existing file reached through a link",
         {},
         All({FolderToTheUser, OldLogOfTheUser, LinkToTheLog}),
         "link.txt",
         kNew,
         userWithoutProc,
         Ending::Ok},
    });
}

}  // namespace
}  // namespace trov::logfile_test
