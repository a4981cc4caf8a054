/*
 * Runs one save scenario in a forked child and checks what it left on disk. RunSituation forks,
 * and the child prepares the folder, captures it, saves through SaveInChild, captures it again and
 * sends the encoded report back through a pipe. The parent decodes that report, and CheckSituation
 * compares the outcome and the later capture with what the scenario expects. The remaining
 * functions are building blocks for preparing folders; they return an empty string on success and
 * otherwise the reason, the same convention by which a non-empty preparation result marks a
 * situation as skipped.
 */
#include "SaveSituation.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace trov::logfile_test {
namespace {

// Reads errno, so it has to be called before another system call can overwrite it.
std::string Failed(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Makes the folder, as a tmpfs of its own where the situation asks for one, and prepares it.
std::string SetUpFolder(const Situation& situation, const std::string& folder) {
    if (::mkdir(folder.c_str(), 0755) != 0) {
        return Failed("cannot make " + folder);
    }
    if (situation.tmpfsOptions != nullptr) {
        if (!IsRoot()) {
            return "mounting a tmpfs needs root";
        }
        // The mount needs a namespace private to this process, so the tmpfs is never seen by the
        // test process and goes away with the child.
        if (::unshare(CLONE_NEWNS) != 0) {
            return Failed("no mount namespace of its own");
        }
        // A new namespace inherits the propagation type of its mounts; where "/" is shared, the
        // tmpfs would spread back to the parent namespace without this step.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return Failed("cannot keep mounts private");
        }
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, situation.tmpfsOptions) != 0) {
            return Failed(std::string("cannot mount a tmpfs with ") + situation.tmpfsOptions);
        }
    }
    return situation.prepare(folder);
}

// Runs the situation in this process (a child of the test) and encodes the report.
std::string RunHere(const Situation& situation, const std::string& folder) {
    // The unprivileged saver must reach the folder.
    ::chmod(std::filesystem::path(folder).parent_path().c_str(), 0755);
    SituationReport report;
    report.path = folder + "/" + situation.file;
    report.skipped = SetUpFolder(situation, folder);
    if (report.skipped.empty()) {
        // Captured after the preparation, so the files it made count as the starting state and
        // only the save can cause a difference.
        report.before = CaptureFolder(folder);
        struct stat reached {};
        // stat follows symbolic links, so this is the inode of the file the save really lands on;
        // 0 stands for a path that reaches nothing.
        report.reachedInode = ::stat(report.path.c_str(), &reached) == 0 ? reached.st_ino : 0;
        report.outcome = SaveInChild(report.path, situation.bytes, situation.saver);
        // A saver that could not run reports the kind "skipped"; its message moves to the field
        // that preparation failures use, so callers look in one place.
        report.skipped = report.outcome.kind == "skipped" ? report.outcome.message : "";
        report.after = CaptureFolder(folder);
    }
    std::string out;
    // The order here, four texts and then the two folders, is the wire format; RunSituation must
    // decode in exactly the same order.
    for (const std::string& text : {report.skipped, report.outcome.kind, report.outcome.message,
                                    std::to_string(report.reachedInode)}) {
        Encode(out, text);
    }
    Encode(out, report.before);
    Encode(out, report.after);
    return out;
}

// Returns at end of file, which on a pipe comes only once every write end is closed, or at the
// first read error.
std::string ReadAll(int descriptor) {
    std::string text;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// The folder as a successful save must leave it: the new text under every name of the file
// that the path reached (a replacement being a new inode), all else as before.
FolderState ExpectedAfterSuccess(const Situation& situation, const SituationReport& report) {
    FolderState expected = report.before;
    for (auto& [name, entry] : expected) {
        // Comparing inodes rather than names covers hard links: if "a" and "b" share the reached
        // inode, both must show the new text. Taking over the later inode accepts a replaced file
        // as well as one rewritten in place. A name that has vanished keeps its old entry and so
        // fails the comparison.
        if (report.reachedInode != 0 && entry.inode == report.reachedInode) {
            entry.content = situation.bytes;
            if (const auto now = report.after.find(name); now != report.after.end()) {
                entry.inode = now->second.inode;
            }
        }
    }
    return expected;
}

}  // namespace

SituationReport RunSituation(const Situation& situation, const std::string& folder) {
    SituationReport report;
    report.path = folder + "/" + situation.file;
    int channel[2];
    if (::pipe(channel) != 0) {
        report.skipped = "no pipe";
        return report;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        report.skipped = "no fork";
        return report;
    }
    if (child == 0) {
        ::close(channel[0]);
        const std::string report = RunHere(situation, folder);
        // _exit follows so that the child does not run the exit handlers and stream flushes
        // inherited from the test process. A short write turns into status 1.
        const ssize_t written = ::write(channel[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    // The parent's own write end is closed first, or this read would never see the end. Reading
    // also comes before waitpid: a report larger than the pipe's buffer would block the child
    // while the parent waited for it.
    Decoder decoder(ReadAll(channel[0]));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    report.skipped = decoder.Text();
    report.outcome.kind = decoder.Text();
    report.outcome.message = decoder.Text();
    report.reachedInode = decoder.Number();
    report.before = decoder.Folder();
    report.after = decoder.Folder();
    // A child killed by a signal or ending with a nonzero status overrides whatever outcome was
    // decoded.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report.outcome = {"crashed", "status " + std::to_string(status)};
    }
    return report;
}

void CheckSituation(const Situation& situation, const SituationReport& report) {
    SCOPED_TRACE(situation.name);
    const std::string kind = situation.kind;
    EXPECT_EQ(report.outcome.kind, kind) << report.outcome.message;
    if (kind == "create") {
        EXPECT_EQ(report.outcome.message, CreateError(report.path, situation.description));
    } else if (kind == "write") {
        EXPECT_EQ(report.outcome.message, "Stream write error");
    }
    // Any kind other than "ok" requires the folder to be exactly as it was before the save.
    const FolderState expected =
        kind == "ok" ? ExpectedAfterSuccess(situation, report) : report.before;
    EXPECT_TRUE(report.after == expected) << "expected:\n"
                                          << Describe(expected) << "found:\n"
                                          << Describe(report.after);
}

std::string MakeFile(const std::string& path, const std::string& content, mode_t mode, uid_t owner,
                     gid_t group) {
    // O_EXCL makes an existing name an error, so preparation never reuses a file.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) {
        return Failed("cannot make " + path);
    }
    // The owner is set before the mode because changing the owner can clear the set-user-ID and
    // set-group-ID bits. fchmod also ignores the umask, so the file gets exactly the requested
    // mode.
    const bool made =
        ::write(file, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
        ::fchown(file, owner, group) == 0 && ::fchmod(file, mode) == 0;
    // Built before close, which could change errno.
    const std::string why = made ? "" : Failed("cannot fill " + path);
    ::close(file);
    return why;
}

std::string SetAttribute(const std::string& path, const char* name, const std::string& value) {
    if (::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0) {
        return "";
    }
    return Failed(std::string("this file system takes no ") + name);
}

std::string FillSpace(const std::string& folder) {
    const std::string path = folder + "/filler";
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) {
        return Failed("cannot make " + path);
    }
    const std::string block(4096, 'f');
    ssize_t written;
    // A partial write is still progress, so the loop goes on until a write fails; ENOSPC is the
    // wanted ending and any other error is reported.
    do {
        written = ::write(file, block.data(), block.size());
    } while (written > 0);
    const std::string why = errno == ENOSPC ? "" : Failed("cannot fill " + path);
    ::close(file);
    return why;
}

std::string FillInodes(const std::string& folder) {
    // The limit keeps a file system with plentiful inodes from being filled endlessly; reaching it
    // is returned as a failure.
    for (int i = 0; i < 100000; ++i) {
        const std::string path = folder + "/i" + std::to_string(i);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file < 0) {
            return errno == ENOSPC ? "" : Failed("cannot make " + path);
        }
        ::close(file);
    }
    return "the file system does not run out of inodes";
}

std::string AclValue(const std::vector<AclEntry>& entries) {
    std::string value;
    // Writes the low bytes first whatever the host's byte order: put(0x0102, 2) appends 02 and
    // then 01.
    const auto put = [&value](std::uint32_t number, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            value += static_cast<char>((number >> (8 * i)) & 0xFF);
        }
    };
    // The header takes 4 bytes and each entry 8, so two entries give a value of 20 bytes.
    put(2, 4);  // the format's version
    for (const AclEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return value;
}

}  // namespace trov::logfile_test
