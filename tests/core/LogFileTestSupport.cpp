/*
 * Runs log file saves for the tests, in the test process or in a restricted child, and reports how
 * they ended as plain values. SaveInChild forks, closes inherited descriptors, lets TakeOnSettings
 * apply the limits, calls Save and sends the outcome through a pipe to the parent. The fixture
 * gives each test a folder and a fixed umask, and TearDown undoes both.
 */
#include "LogFileTestSupport.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <trov/Errors.h>
#include <trov/LogFile.h>

namespace trov::logfile_test {

namespace fs = std::filesystem;

bool IsRoot() {
    return ::geteuid() == 0;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is closed before chmod, so the content is on its way even for a read-only mode, and
// the umask has no say in the final mode.
void CreateFile(const std::string& path, std::string_view content, mode_t mode) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Reports a symbolic link itself, not its target.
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

SaveOutcome Save(const std::string& path, std::string_view bytes) {
    try {
        WriteLogFile(path, bytes);
        return {"ok", ""};
    } catch (const EFileCreateError& error) {
        return {"create", error.Message()};
    } catch (const EStreamWriteError& error) {
        return {"write", error.Message()};
    } catch (const std::exception& error) {
        return {"other", error.what()};
    }
}

namespace {

// Takes on the settings in the child; a reason when it cannot.
std::string TakeOnSettings(const ChildSettings& settings) {
    // Groups go first, since after setuid the process may no longer change them.
    if (settings.unprivileged && IsRoot() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 ||
         ::setuid(kUnprivilegedUser) != 0)) {
        return std::string("cannot drop root: ") + std::strerror(errno);
    }
    if (!settings.mustReach.empty() && ::access(settings.mustReach.c_str(), X_OK) != 0) {
        return "cannot reach " + settings.mustReach;
    }
    // With the signal ignored, a write past the limit returns an error instead of ending the
    // child.
    if (settings.fileSizeLimit) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*settings.fileSizeLimit, *settings.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (settings.spareDescriptors) {
        // dup takes the lowest free number, which is given back at once. The limit is one above
        // the highest number a new descriptor may get: with 3 as the lowest free one and a setting
        // of 2 it becomes 5. Descriptors that are already open stay usable, the pipe for the
        // report included.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        const auto count = static_cast<rlim_t>(lowestFree + *settings.spareDescriptors);
        const rlimit limit{count, count};
        if (lowestFree < 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            return "cannot limit the open files";
        }
    }
    return "";
}

// Stops at the end of the data or at the first failed read, and keeps what came before.
std::string ReadAll(int descriptor) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace

SaveOutcome SaveInChild(const std::string& path, std::string_view bytes,
                        const ChildSettings& settings) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return {"skipped", "no pipe"};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return {"skipped", "no fork"};
    }
    // Keeps the standard streams and the pipe's write end. With the pipe at 3 and 4, the first
    // call closes 3, the read end, and the second closes everything from 5 up.
    if (child == 0) {
        // The saver holds none of the test's files open (a pipe's reader, say).
        ::close_range(3, static_cast<unsigned>(channel[1]) - 1, 0);
        ::close_range(static_cast<unsigned>(channel[1]) + 1, ~0U, 0);
        const std::string unmet = TakeOnSettings(settings);
        const SaveOutcome outcome =
            unmet.empty() ? Save(path, bytes) : SaveOutcome{"skipped", unmet};
        const std::string report = outcome.kind + '\n' + outcome.message;
        const ssize_t written = ::write(channel[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    // Must follow the close of the write end, or the read would never see the end of the data, and
    // precede waitpid, so the child cannot block on a full pipe.
    const std::string report = ReadAll(channel[0]);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // Adds the raw wait status: on Linux, 9 for a child killed by SIGKILL and 256 for exit
        // code 1.
        return {"crashed", report + " (status " + std::to_string(status) + ")"};
    }
    const auto newline = report.find('\n');
    return {report.substr(0, newline), report.substr(newline + 1)};
}

// Takes the path by value because it changes its copy: a path of "a", a NUL and "b" is shown as
// "a?b".
std::string CreateError(std::string path, const char* description) {
    std::replace(path.begin(), path.end(), '\0', '?');
    return "Cannot create file \"" + path + "\". " + description;
}

void LogFileTest::SetUp() {
    std::string pattern = fs::path(::testing::TempDir()) / "trov-logfile-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
    savedUmask_ = ::umask(022);
}

void LogFileTest::TearDown() {
    ::umask(savedUmask_);
    // Give every folder back its write permission so that everything can be removed.
    ::chmod(dir_.c_str(), 0755);
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        std::error_code unknown;
        // The link check comes first so that chmod does not reach through a link. With the error
        // code, an entry that cannot be examined counts as no folder and does not throw.
        if (!entry.is_symlink(unknown) && entry.is_directory(unknown)) {
            ::chmod(entry.path().c_str(), 0755);
        }
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

void LogFileTest::HandToUnprivileged(std::initializer_list<std::string> paths) {
    // Without root the child runs under the account that already owns the files.
    if (!IsRoot()) {
        return;
    }
    ASSERT_EQ(::chown(dir_.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0);
    for (const std::string& path : paths) {
        ASSERT_EQ(::lchown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0) << path;
    }
}

}  // namespace trov::logfile_test
