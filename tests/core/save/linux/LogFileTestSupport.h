// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace trov::logfile_test {

// The accounts that tests needing real permission checks run under when the tests run as root:
// the user who saves, and another user who plants files in a folder they share.
inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;
inline constexpr uid_t kOtherUser = 65533;
inline constexpr gid_t kOtherGroup = 65533;

bool IsRoot();

// Skips a test whose set-up reaches the kernel itself (mounts, namespaces, tracing, kill
// timing) where an emulator stands between the test and the kernel; the native build runs it.
#ifdef TROV_EMULATED
#define TROV_SKIP_UNDER_EMULATOR() \
    GTEST_SKIP() << "run natively: an emulator stands between the test and the kernel"
#else
#define TROV_SKIP_UNDER_EMULATOR() static_cast<void>(0)
#endif
// Whether strace can stop or fail the save at its n-th write: not under the sanitizers, whose
// run-time writes through a pipe of its own, so that n would count its writes too.
#ifdef TROV_SANITIZED
inline constexpr bool kSaveWritesHaveNumbers = false;
#else
inline constexpr bool kSaveWritesHaveNumbers = true;
#endif
#define TROV_SKIP_WHERE_WRITES_ARE_NOT_THE_SAVES() \
    if (!kSaveWritesHaveNumbers)                   \
    GTEST_SKIP() << "the sanitizers' run-time writes too, so the save's own writes have no number"
std::string ReadFile(const std::string& path);
void CreateFile(const std::string& path, std::string_view content, mode_t mode = 0644);
struct stat StatOf(const std::string& path);

// Every name in a folder, hidden ones included, so that a temporary file left behind shows.
std::set<std::string> Entries(const std::string& folder);

// The hidden entries of a folder (names starting with a dot), with their inodes.
std::map<std::string, ino_t> HiddenEntries(const std::string& folder);

// The copies of `name`'s old content that in-place saves keep beside it in the folder (hidden,
// each save's own name), as paths.
std::vector<std::string> KeptCopies(const std::string& folder, const std::string& name);

// "" when a set-up step's system call returned 0; else what failed and the system's reason.
std::string Check(int result, const std::string& what);

// Runs set-up steps in order and stops at the first that says why it cannot be done here.
std::string Steps(std::initializer_list<std::function<std::string()>> steps);

// Everything a descriptor gives until its end.
std::string ReadAll(int descriptor);

// How a save ended; a save in a child process may also be skipped (the child could not take
// on its settings) or crash.
enum class Ending { Ok, Create, Write, Other, Skipped, Crashed };
std::ostream& operator<<(std::ostream& out, Ending ending);

struct SaveOutcome {
    Ending ending = Ending::Other;
    std::string message;  // the error's message, or why the save was skipped or how it crashed
};

SaveOutcome Save(const std::string& path, std::string_view bytes);

// The saving process's settings, from AsRoot() or Unprivileged() and the With... changes.
struct ChildSettings {
    bool unprivileged = false;            // drop root, so that permission bits count
    std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE, with SIGXFSZ ignored
    std::string mustReach;                // a folder the child must be able to enter
    std::optional<int> spareDescriptors;  // RLIMIT_NOFILE: this many more open files
    bool ownUserNamespace = false;        // be root of a user namespace of its own
    bool withoutProc = false;             // see an empty /proc
    // A file the saving process holds open for writing at a given descriptor, as a shell's
    // redirection leaves it (`> file`); -1: none.
    int openDescriptor = -1;
    std::string openFile;

    ChildSettings Reaching(std::string folder) const;
    ChildSettings WithFileSizeLimit(rlim_t limit) const;
    ChildSettings WithSpareDescriptors(int count) const;
    ChildSettings InOwnUserNamespace() const;
    ChildSettings WithoutProc() const;
    ChildSettings WithFileOpenAt(int descriptor, std::string file) const;
};
ChildSettings AsRoot();
ChildSettings Unprivileged();

// Runs `work` in a child process that holds none of the test's files open (a pipe's reader,
// say) and returns what it returned; nothing when the child did not end normally, with how it
// ended in `status`.
std::optional<std::string> RunInChild(const std::function<std::string()>& work,
                                      std::string& status);

// Runs the save in a child process with the given settings and reports how it ended.
SaveOutcome SaveInChild(const std::string& path, std::string_view bytes,
                        const ChildSettings& settings);
// The same after `setUp`, which the child runs first: "" or why the save cannot be set up.
SaveOutcome SaveInChild(const std::string& path, std::string_view bytes,
                        const std::function<std::string()>& setUp);

// The create error's message for `path`, a NUL byte in it shown as "?".
std::string CreateError(std::string path, const char* description);

// A fresh test folder for each test, removed afterwards.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(std::string_view name) const { return dir_ + "/" + std::string(name); }

    // Hands the test folder (and the named paths in it) to the unprivileged account, so that a
    // child running under it can work there.
    void HandToUnprivileged(std::initializer_list<std::string> paths);

    std::string dir_;

private:
    mode_t savedUmask_ = 022;
};

}  // namespace trov::logfile_test
