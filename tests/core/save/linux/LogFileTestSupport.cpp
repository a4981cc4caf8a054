// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "LogFileTestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include <trov/Errors.h>
#include <trov/LogFile.h>

namespace trov::logfile_test {

namespace fs = std::filesystem;

// Gives the log file tests their set-up, their save calls and their looks at the disk. Save turns
// the return or the exception of WriteLogFile into a SaveOutcome. SaveInChild does this in a
// forked process, where dropped rights, limits and namespaces end with the child: RunInChild
// forks, the child takes on its settings, saves and sends ending and message through a pipe, and
// the parent takes them apart. Set-up steps return an empty string or a reason, and a reason
// becomes Ending::Skipped.
bool IsRoot() {
    return ::geteuid() == 0;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The inner block closes the stream, so the content is written before the mode changes. The mode
// is set with chmod because creation would subject it to the umask: 0666 would become 0644 under
// 022.
void CreateFile(const std::string& path, std::string_view content, mode_t mode) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Looks at a symbolic link itself, not at its target. On failure the test is marked as failed and
// the caller gets a zeroed structure.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path << ": " << std::strerror(errno);
    return info;
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::map<std::string, ino_t> HiddenEntries(const std::string& folder) {
    std::map<std::string, ino_t> hidden;
    for (const std::string& name : Entries(folder)) {
        if (name.starts_with(".")) {
            hidden[name] = StatOf(folder + "/" + name).st_ino;
        }
    }
    return hidden;
}

std::vector<std::string> KeptCopies(const std::string& folder, const std::string& name) {
    std::vector<std::string> copies;
    for (const std::string& entry : Entries(folder)) {
        if (entry.starts_with("." + name + ".trov-old.")) {
            copies.push_back(folder + "/" + entry);
        }
    }
    return copies;
}

// Must directly follow the failed call, since errno is read here. Callers whose call returns
// something other than 0 on success, such as open, pass -1 themselves.
std::string Check(int result, const std::string& what) {
    return result == 0 ? "" : what + ": " + std::strerror(errno);
}

std::ostream& operator<<(std::ostream& out, Ending ending) {
    // Indexed by the value of Ending, so the names must stay in the order of the enum.
    static constexpr const char* kNames[] = {"ok",          "create error", "write error",
                                             "other error", "skipped",      "crashed"};
    return out << kNames[static_cast<int>(ending)];
}

// An exception not derived from std::exception leaves this function; in a child, RunInChild
// catches it and the save counts as crashed.
SaveOutcome Save(const std::string& path, std::string_view bytes) {
    try {
        WriteLogFile(path, bytes);
        return {Ending::Ok, ""};
    } catch (const EFileCreateError& error) {
        return {Ending::Create, error.Message()};
    } catch (const EStreamWriteError& error) {
        return {Ending::Write, error.Message()};
    } catch (const std::exception& error) {
        return {Ending::Other, error.what()};
    }
}

// Changes a copy, as the functions below do, so that calls can be chained:
// Unprivileged().Reaching(dir_).WithFileSizeLimit(100) holds all three settings.
ChildSettings ChildSettings::Reaching(std::string folder) const {
    ChildSettings changed = *this;
    changed.mustReach = std::move(folder);
    return changed;
}

ChildSettings ChildSettings::WithFileSizeLimit(rlim_t limit) const {
    ChildSettings changed = *this;
    changed.fileSizeLimit = limit;
    return changed;
}

ChildSettings ChildSettings::WithSpareDescriptors(int count) const {
    ChildSettings changed = *this;
    changed.spareDescriptors = count;
    return changed;
}

ChildSettings ChildSettings::InOwnUserNamespace() const {
    ChildSettings changed = *this;
    changed.ownUserNamespace = true;
    return changed;
}

ChildSettings ChildSettings::WithoutProc() const {
    ChildSettings changed = *this;
    changed.withoutProc = true;
    return changed;
}

ChildSettings ChildSettings::WithFileOpenAt(int descriptor, std::string file) const {
    ChildSettings changed = *this;
    changed.openDescriptor = descriptor;
    changed.openFile = std::move(file);
    return changed;
}

// Changes no account: the child runs as whoever runs the tests, root or not.
ChildSettings AsRoot() {
    return ChildSettings{};
}

ChildSettings Unprivileged() {
    ChildSettings settings;
    settings.unprivileged = true;
    return settings;
}

namespace {

// Mounts an empty file system over /proc, seen by this process alone.
std::string HideProc() {
    if (!IsRoot()) {
        return "hiding /proc needs root";
    }
    // The order matters: with mounts still shared, the one over /proc could spread beyond this
    // process's namespace.
    return Steps({[] { return Check(::unshare(CLONE_NEWNS), "no mount namespace of its own"); },
                  [] {
                      return Check(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr),
                                   "cannot keep mounts private");
                  },
                  [] {
                      return Check(::mount("tmpfs", "/proc", "tmpfs", 0, "size=4k"),
                                   "cannot mount over /proc");
                  }});
}

std::string WriteProcFile(const char* path, const std::string& text) {
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    // The text has to go in with a single write, because an id map can be written only once; a
    // short write counts as failure.
    const bool written =
        file >= 0 && ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Built before the file is closed, as close could change errno.
    const std::string why = written ? "" : Check(-1, std::string("cannot write ") + path);
    if (file >= 0) {
        ::close(file);
    }
    return why;
}

// Becomes root of a user namespace of its own, in which only the current user is mapped.
std::string EnterOwnUserNamespace() {
    // Both ids are read before the new namespace is entered, where an unmapped process no longer
    // sees its own.
    const std::string user = std::to_string(::geteuid());
    const std::string group = std::to_string(::getegid());
    // Having changed its user, the process must be made dumpable again to write its own maps.
    return Steps({[] { return Check(::prctl(PR_SET_DUMPABLE, 1), "cannot be made dumpable"); },
                  [] { return Check(::unshare(CLONE_NEWUSER), "no user namespace of its own"); },
                  [] { return WriteProcFile("/proc/self/setgroups", "deny"); },
                  [&] { return WriteProcFile("/proc/self/uid_map", "0 " + user + " 1"); },
                  [&] { return WriteProcFile("/proc/self/gid_map", "0 " + group + " 1"); }});
}

std::string DropRoot() {
    if (!IsRoot()) {
        return "";
    }
    // The user goes last, because without root the groups could no longer be changed. The chain
    // stops at the first failure, whose errno Check then reports.
    return Check(::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 ||
                         ::setuid(kUnprivilegedUser) != 0
                     ? -1
                     : 0,
                 "cannot drop root");
}

std::string LimitOpenFiles(int spare) {
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    // The limit is one above the highest descriptor allowed: with 4 as the lowest free one and 2
    // to spare it is 6, which leaves 4 and 5.
    const auto count = static_cast<rlim_t>(lowestFree + spare);
    const rlimit limit{count, count};
    return lowestFree < 0
               ? "cannot limit the open files"
               : Check(::setrlimit(RLIMIT_NOFILE, &limit), "cannot limit the open files");
}

// Opens the file for writing at the descriptor, without emptying it.
std::string OpenAt(int descriptor, const std::string& file) {
    const int opened = ::open(file.c_str(), O_WRONLY | O_NOCTTY);
    if (opened < 0) {
        return Check(-1, "cannot open " + file);
    }
    // If open already gave the wanted number, there is nothing to move, and closing it would lose
    // the file.
    if (opened != descriptor && (::dup2(opened, descriptor) != descriptor || ::close(opened))) {
        return Check(-1, "cannot move " + file + " to descriptor " + std::to_string(descriptor));
    }
    return "";
}

// Takes on the settings in the child; a reason when it cannot.
std::string TakeOnSettings(const ChildSettings& settings) {
    // Hiding /proc needs root and so comes before root is dropped; the user namespace comes after,
    // so that it maps the account that saves.
    std::string why = settings.withoutProc ? HideProc() : "";
    if (why.empty() && settings.unprivileged) {
        why = DropRoot();
    }
    if (why.empty() && settings.ownUserNamespace) {
        why = EnterOwnUserNamespace();
    }
    // Asked after the change of account, because the saving user may be kept out by a folder
    // further up the path.
    if (why.empty() && !settings.mustReach.empty() &&
        ::access(settings.mustReach.c_str(), X_OK) != 0) {
        why = "cannot reach " + settings.mustReach;
    }
    // Unless ignored, SIGXFSZ would kill the child at the limit; ignored, it leaves the save a
    // failed write to report. The limit does not touch the report, which goes through a pipe.
    if (why.empty() && settings.fileSizeLimit) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*settings.fileSizeLimit, *settings.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (why.empty() && settings.openDescriptor >= 0) {
        why = OpenAt(settings.openDescriptor, settings.openFile);
    }
    // Comes last because the steps before it open files themselves, and the limit is counted from
    // what is open at this moment.
    if (why.empty() && settings.spareDescriptors) {
        why = LimitOpenFiles(*settings.spareDescriptors);
    }
    return why;
}

}  // namespace

std::string Steps(std::initializer_list<std::function<std::string()>> steps) {
    for (const auto& step : steps) {
        if (std::string why = step(); !why.empty()) {
            return why;
        }
    }
    return "";
}

std::string ReadAll(int descriptor) {
    std::string text;
    char buffer[65536];
    ssize_t got;
    // Ends at 0, when the last writer has closed its end, and also on an error, which returns what
    // has arrived so far.
    while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

std::optional<std::string> RunInChild(const std::function<std::string()>& work,
                                      std::string& status) {
    int channel[2];
    if (::pipe(channel) != 0) {
        status = "no pipe";
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        status = "no fork";
        return std::nullopt;
    }
    if (child == 0) {
        // The channel becomes descriptor 3, and nothing else of the test's stays open.
        ::dup2(channel[1], 3);
        ::close_range(4, ~0U, 0);
        std::string output;
        try {
            output = work();
        } catch (...) {
            ::_exit(2);  // never back into the test's own code
        }
        const ssize_t written = ::write(3, output.data(), output.size());
        ::_exit(written == static_cast<ssize_t>(output.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    // The parent's writing end must be closed by now, or the end would never come. Reading comes
    // before waiting, since a child with a report larger than the pipe's buffer would block until
    // somebody reads.
    std::string output = ReadAll(channel[0]);
    ::close(channel[0]);
    int ended = 0;
    ::waitpid(child, &ended, 0);
    if (!WIFEXITED(ended) || WEXITSTATUS(ended) != 0) {
        // This is the raw wait status: an exit code of 2, given after an exception, shows as 512.
        status = "status " + std::to_string(ended);
        return std::nullopt;
    }
    return output;
}

SaveOutcome SaveInChild(const std::string& path, std::string_view bytes,
                        const ChildSettings& settings) {
    return SaveInChild(path, bytes, [&] { return TakeOnSettings(settings); });
}

SaveOutcome SaveInChild(const std::string& path, std::string_view bytes,
                        const std::function<std::string()>& setUp) {
    std::string status;
    const std::optional<std::string> report = RunInChild(
        [&] {
            const std::string unmet = setUp();
            const SaveOutcome outcome =
                unmet.empty() ? Save(path, bytes) : SaveOutcome{Ending::Skipped, unmet};
            // A create error travels as "1", a line break and the message. The parent splits at
            // the first line break only, so the message may contain more.
            return std::to_string(static_cast<int>(outcome.ending)) + '\n' + outcome.message;
        },
        status);
    if (!report) {
        return {Ending::Crashed, status};
    }
    const auto newline = report->find('\n');
    return {static_cast<Ending>(std::stoi(report->substr(0, newline))),
            report->substr(newline + 1)};
}

std::string CreateError(std::string path, const char* description) {
    std::replace(path.begin(), path.end(), '\0', '?');
    return "Cannot create file \"" + path + "\". " + description;
}

void LogFileTest::SetUp() {
    // mkdtemp writes the final name over the six X's, so the string must be writable and
    // afterwards holds the folder's path.
    std::string pattern = fs::path(::testing::TempDir()) / "trov-logfile-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
    // A fixed umask makes the modes the tests expect independent of the shell that starts them.
    savedUmask_ = ::umask(022);
}

void LogFileTest::TearDown() {
    ::umask(savedUmask_);
    // Give every folder back its write permission so that everything can be removed.
    ::chmod(dir_.c_str(), 0755);
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        std::error_code unknown;
        // Links are left out first, because is_directory and chmod follow them and could change a
        // folder elsewhere. The iterator gives a folder before it enters it, so the permission is
        // back in time.
        if (!entry.is_symlink(unknown) && entry.is_directory(unknown)) {
            ::chmod(entry.path().c_str(), 0755);
        }
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

void LogFileTest::HandToUnprivileged(std::initializer_list<std::string> paths) {
    // Without root the child keeps the test's own account, which already owns everything here.
    if (!IsRoot()) {
        return;
    }
    ASSERT_EQ(::chown(dir_.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0);
    for (const std::string& path : paths) {
        // lchown changes a link itself, where chown would change the file it leads to.
        ASSERT_EQ(::lchown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0) << path;
    }
}

}  // namespace trov::logfile_test
