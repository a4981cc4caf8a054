// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "LogFileSituation.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

namespace trov::logfile_test {
namespace {

// Runs a shell command quietly; "" when it succeeded, else why not.
std::string Run(const std::string& command) {
    // The shell's whole wait status is compared with 0, so a non-zero exit, a death by signal and
    // a shell that could not be started all count as failure.
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return status == 0 ? "" : "'" + command + "' failed";
}

// Makes the folder, with a file system of its own where the situation asks for one, and
// prepares it.
std::string SetUpFolder(const Situation& situation, const std::string& folder) {
    // mkdir also fails on a folder that already exists, so each run needs a path not used before.
    if (::mkdir(folder.c_str(), 0755) != 0) {
        return Check(-1, "cannot make " + folder);
    }
    if (situation.mount) {
        if (!IsRoot()) {
            return "mounting a file system needs root";
        }
        // The order matters: the process first leaves the shared mount namespace, then stops mount
        // events from spreading, and mounts only after that. Where "/" is a shared mount, a new
        // namespace alone would still pass the mount on to the rest of the system.
        const std::string why = Steps({
            [] { return Check(::unshare(CLONE_NEWNS), "no mount namespace of its own"); },
            [] {
                return Check(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr),
                             "cannot keep mounts private");
            },
            [&] { return situation.mount(folder); },
        });
        if (!why.empty()) {
            return why;
        }
    }
    // Runs after the mount, so that the prepared files lie on the new file system and are not
    // hidden beneath it.
    return situation.prepare(folder);
}

// The file that the path leads to, found without the system's rules for links in shared
// folders (which may refuse the test what they allow the saver); 0 when there is none.
std::uint64_t ReachedInode(std::string path) {
    // The bound ends a loop of links: after 40 hops the path is still a link, stat fails on it,
    // and the result is 0, as for a link that leads nowhere.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        // Both a plain file and a missing name end the walk here; the stat below tells them apart.
        if (error) {
            break;
        }
        // A relative target counts from the link's own folder, not from the working directory:
        // "sub/real.txt" read from /t/row0/log.txt gives /t/row0/sub/real.txt.
        path = link.is_absolute() ? link.string()
                                  : (std::filesystem::path(path).parent_path() / link).string();
    }
    struct stat reached {};
    return ::stat(path.c_str(), &reached) == 0 ? reached.st_ino : 0;
}

// Runs the situation in this process (a child of the test) and encodes the report.
std::string RunHere(const Situation& situation, const std::string& folder) {
    // The unprivileged saver must reach the folder.
    ::chmod(std::filesystem::path(folder).parent_path().c_str(), 0755);
    SituationReport report;
    report.path = folder + "/" + situation.file;
    report.skipped = SetUpFolder(situation, folder);
    if (report.skipped.empty()) {
        // The first picture of the folder and the inode are taken before the save, since a save
        // that replaces the log gives its name another inode. Both pictures are taken in this
        // process because a file system mounted in its namespace cannot be seen from the parent.
        report.before = CaptureFolder(folder);
        report.reachedInode = ReachedInode(report.path);
        report.outcome = SaveInChild(report.path, situation.bytes, situation.saver);
        // A saver that could not be set up turns the row into a skipped one, with its message as
        // the reason.
        report.skipped = report.outcome.ending == Ending::Skipped ? report.outcome.message : "";
        report.after = CaptureFolder(folder);
    }
    // Also reached when the set-up failed halfway; there may be nothing to unmount then, and the
    // result is ignored.
    if (situation.mount) {
        ::umount2(folder.c_str(), MNT_DETACH);  // ends a FUSE program's work
    }
    // RunSituation reads these fields back by position, so the order here and there must change
    // together.
    std::string out;
    for (const std::string& text :
         {report.skipped, std::to_string(static_cast<int>(report.outcome.ending)),
          report.outcome.message, std::to_string(report.reachedInode)}) {
        Encode(out, text);
    }
    Encode(out, report.before);
    Encode(out, report.after);
    return out;
}

// The folder as a successful save must leave it: the new text under every name of the file
// that the path reached (a replacement being a new inode), or in a new file of the name saved
// to, all else as before.
FolderState ExpectedAfterSuccess(const Situation& situation, const SituationReport& report) {
    // Starting from the old state means that a leftover file, a lost name or a change to an
    // unrelated entry shows up as a difference.
    FolderState expected = report.before;
    // A new file's inode and other details cannot be foretold, so they are taken from what was
    // found; only its content is prescribed.
    if (report.reachedInode == 0) {
        if (const auto made = report.after.find(situation.file); made != report.after.end()) {
            expected[situation.file] = made->second;
            expected[situation.file].content = situation.bytes;
        }
    }
    // Hard links are matched by inode. If log.txt and other.txt both had inode 7, both must hold
    // the new text, and each may have whatever inode its name has now; a file with inode 9 must be
    // unchanged.
    for (auto& [name, entry] : expected) {
        if (report.reachedInode != 0 && entry.inode == report.reachedInode) {
            entry.content = situation.bytes;
            if (const auto now = report.after.find(name); now != report.after.end()) {
                entry.inode = now->second.inode;
            }
        }
    }
    return expected;
}

std::string ReadSetting(const char* file) {
    std::string value = ReadFile(file);
    while (!value.empty() && value.back() == '\n') {
        value.pop_back();
    }
    return value;
}

bool WriteSetting(const char* file, const std::string& value) {
    const int descriptor = ::open(file, O_WRONLY | O_CLOEXEC);
    const bool written = descriptor >= 0 && ::write(descriptor, value.data(), value.size()) ==
                                                static_cast<ssize_t>(value.size());
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return written;
}

}  // namespace

// Each old value is read before the new one is written and is remembered only once the write
// succeeded. At the first setting that fails the rest are left alone: if the second of three
// fails, one is saved and the third is never touched. The constructor returns normally even then,
// so the destructor still puts the first one back.
SettingsForSituation::SettingsForSituation(const std::vector<SystemSetting>& settings) {
    for (const SystemSetting& setting : settings) {
        const std::string old = ReadSetting(setting.file);
        // An empty old value counts as unmet, since there would be nothing to restore.
        if (old.empty() || !WriteSetting(setting.file, setting.value)) {
            unmet_ = std::string("cannot set ") + setting.file + " (shared by the system; " +
                     "the tests set it only as root)";
            return;
        }
        saved_.emplace_back(setting.file, old);
    }
}

SettingsForSituation::~SettingsForSituation() {
    for (const auto& [file, value] : saved_) {
        WriteSetting(file, value);
    }
}

// The returned step holds its own copy of the list, so the caller's may go. Steps run in the order
// given and the first reason ends the run; an empty list succeeds.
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

// Only the pointer is kept, so the options must not be null and must live until the step runs, as
// a string literal does.
Step Tmpfs(const char* options) {
    return [options](const std::string& folder) {
        return Check(::mount("tmpfs", folder.c_str(), "tmpfs", 0, options),
                     std::string("cannot mount a tmpfs with ") + options);
    };
}

// Image("exfat", 16, "mount.exfat-fuse") on /t/exfat makes a 16 MB /t/exfat.img, formats it and
// mounts it on /t/exfat. The image lies beside the folder, not in it, where the mount would cover
// it. Type and fuse are kept as pointers and must outlive the step.
Step Image(const char* type, int megabytes, const char* fuse) {
    return [=](const std::string& folder) {
        const std::string image = folder + ".img";
        // For btrfs, -M mixes data and metadata in the same block groups, which suits small
        // images.
        const std::string make =
            std::string("mkfs.") + type + (std::string(type) == "btrfs" ? " -f -M " : " ") + image;
        // A FUSE program is given a loop device, which goes once the program lets it go.
        const std::string mount = fuse != nullptr
                                      ? "device=$(losetup -f --show " + image + ") && { " + fuse +
                                            " $device " + folder +
                                            "; ended=$?; losetup -d $device; " + "exit $ended; }"
                                      : "mount -o loop " + image + " " + folder;
        // The devices are checked before any command runs, so a machine without them gets a clear
        // reason and no image file. A FUSE mount needs both, as its image is attached through a
        // loop device too.
        if (fuse != nullptr && ::access("/dev/fuse", R_OK | W_OK) != 0) {
            return std::string("no /dev/fuse");
        }
        if (::access("/dev/loop-control", R_OK | W_OK) != 0) {
            return std::string("no loop devices");
        }
        return Steps(
            {[&] { return Run("truncate -s " + std::to_string(megabytes) + "M " + image); },
             [&] { return Run(make); }, [&] { return Run(mount); }});
    };
}

SituationReport RunSituation(const Situation& situation, const std::string& folder) {
    SituationReport report;
    report.path = folder + "/" + situation.file;
    // Lives until this function returns, so the settings hold while the child runs and are put
    // back on every return, also after a child that crashed.
    const SettingsForSituation settings(situation.settings);
    if (!settings.Unmet().empty()) {
        report.skipped = settings.Unmet();
        return report;
    }
    std::string status;
    const std::optional<std::string> text =
        RunInChild([&] { return RunHere(situation, folder); }, status);
    // Without a report the row is not marked as skipped, so RunTable still hands it to the check,
    // where CheckSituation fails it on its ending.
    if (!text) {
        report.outcome = {Ending::Crashed, status};
        return report;
    }
    Decoder decoder(*text);
    report.skipped = decoder.Text();
    report.outcome.ending = static_cast<Ending>(std::stoi(decoder.Text()));
    report.outcome.message = decoder.Text();
    report.reachedInode = decoder.Number();
    report.before = decoder.Folder();
    report.after = decoder.Folder();
    return report;
}

void CheckSituation(const Situation& situation, const SituationReport& report) {
    SCOPED_TRACE(situation.name);
    EXPECT_EQ(report.outcome.ending, situation.expected) << report.outcome.message;
    if (situation.expected == Ending::Create) {
        EXPECT_EQ(report.outcome.message, CreateError(report.path, situation.description));
    } else if (situation.expected == Ending::Write) {
        // The text must match exactly, so a message that goes on to name a kept copy fails here.
        EXPECT_EQ(report.outcome.message, "Stream write error");
    }
    // After an expected error the folder must equal its earlier state, so a leftover temporary
    // file fails the row.
    const FolderState expected =
        situation.expected == Ending::Ok ? ExpectedAfterSuccess(situation, report) : report.before;
    EXPECT_TRUE(report.after == expected) << "expected:\n"
                                          << Describe(expected) << "found:\n"
                                          << Describe(report.after);
}

void SituationTable::RunTable(const std::vector<Situation>& situations,
                              const SituationCheck& check) {
    std::string skipped;
    // Every row gets a folder of its own (row0, row1 and so on), and one that cannot be set up
    // does not keep later rows from running.
    for (std::size_t row = 0; row < situations.size(); ++row) {
        const SituationReport report =
            RunSituation(situations[row], Path("row" + std::to_string(row)));
        if (!report.skipped.empty()) {
            skipped += std::string("\n  ") + situations[row].name + ": " + report.skipped;
            continue;
        }
        check(situations[row], report);
    }
    // Skipping comes last because GTEST_SKIP returns from the function. A failure already recorded
    // by a row still makes the test fail.
    if (!skipped.empty()) {
        GTEST_SKIP() << "rows not set up on this machine:" << skipped;
    }
}

std::string MakeFile(const std::string& path, const std::string& content, mode_t mode, uid_t owner,
                     gid_t group) {
    // The mode is set last: a change of owner may clear the set-user-ID and set-group-ID bits, and
    // fchmod, unlike the mode given to open, is not cut down by the umask.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) {
        return Check(-1, "cannot make " + path);
    }
    const bool made =
        ::write(file, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
        ::fchown(file, owner, group) == 0 &&
        // A file system with fixed modes keeps its own.
        (::fchmod(file, mode) == 0 || errno == ENOSYS);
    const std::string why = made ? "" : Check(-1, "cannot fill " + path);
    ::close(file);
    return why;
}

// The length is passed along, so values with zero bytes, such as those of AclValue, go in whole.
// An attribute that exists is replaced.
std::string SetAttribute(const std::string& path, const char* name, const std::string& value) {
    if (::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0) {
        return "";
    }
    return Check(-1, std::string("this file system takes no ") + name);
}

std::string FillSpace(const std::string& folder) {
    const std::string path = folder + "/filler";
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) {
        return Check(-1, "cannot make " + path);
    }
    // A block that no longer fits is written in part, so the last free bytes go too.
    const std::string block(64 << 10, 'f');
    while (::write(file, block.data(), block.size()) > 0) {
    }
    // Running out of space is the success here, and errno must be read before close can change it.
    // The filler stays in the folder.
    const std::string why = errno == ENOSPC ? "" : Check(-1, "cannot fill " + path);
    ::close(file);
    return why;
}

std::string FillInodes(const std::string& folder) {
    // Empty files use up inodes while leaving data space free. The bound ends the loop on a file
    // system with no such limit, and each file is closed at once so that descriptors do not run
    // out first.
    for (int i = 0; i < 100000; ++i) {
        const std::string path = folder + "/i" + std::to_string(i);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file < 0) {
            return errno == ENOSPC ? "" : Check(-1, "cannot make " + path);
        }
        ::close(file);
    }
    return "the file system does not run out of inodes";
}

// log.txt must exist already, as a bind mount needs a target. Afterwards the name is a mount
// point, which rename cannot replace (EBUSY). The situation needs a mount of its own, for only
// then does SetUpFolder give the process a separate mount namespace.
std::string MountOverTheLog(const std::string& folder) {
    return Steps({[&] { return MakeFile(folder + "/bound.txt", "bound", 0644); },
                  [&] {
                      return Check(
                          ::mount((folder + "/bound.txt").c_str(), (folder + "/log.txt").c_str(),
                                  nullptr, MS_BIND, nullptr),
                          "bind mount");
                  }});
}

// Builds the binary form of a POSIX ACL attribute: 4 bytes of header, then 8 per entry, so two
// entries give 20 bytes. Entries keep the order given, and the kernel refuses a list that is out
// of order.
std::string AclValue(const std::vector<AclEntry>& entries) {
    std::string value;
    // Writes the lowest byte first whatever the processor's own byte order: put(6, 2) appends 06
    // 00.
    const auto put = [&value](std::uint32_t number, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            value += static_cast<char>((number >> (8 * i)) & 0xFF);
        }
    };
    put(2, 4);  // the format's version
    for (const AclEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return value;
}

}  // namespace trov::logfile_test
