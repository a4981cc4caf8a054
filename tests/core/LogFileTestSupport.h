#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace trov::logfile_test {

// The account that tests needing real permission checks run under when the tests run as root.
inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

bool IsRoot();
std::string ReadFile(const std::string& path);
void CreateFile(const std::string& path, std::string_view content, mode_t mode = 0644);
struct stat StatOf(const std::string& path);

// Every name in a folder, hidden ones included, so that a temporary file left behind shows.
std::set<std::string> Entries(const std::string& folder);

// How a save ended: "ok", "create" or "write" with the error's message, or "other"; from a
// child process also "skipped" (it could not take on its settings) or "crashed".
struct SaveOutcome {
    std::string kind;
    std::string message;
};

SaveOutcome Save(const std::string& path, std::string_view bytes);

struct ChildSettings {
    bool unprivileged = false;            // drop root, so that permission bits count
    std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE, with SIGXFSZ ignored
    std::string mustReach;                // a folder the child must be able to enter
    std::optional<int> spareDescriptors;  // RLIMIT_NOFILE: this many more open files
};

// Runs the save in a child process with the given settings and reports how it ended.
SaveOutcome SaveInChild(const std::string& path, std::string_view bytes,
                        const ChildSettings& settings);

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
