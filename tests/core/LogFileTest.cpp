/*
 * Saves real files into a fresh temporary folder and checks what WriteLogFile leaves on disk and
 * which error it throws. Save turns the result or the exception into a SaveOutcome, and a test
 * compares that with the file's bytes, its mode and the names in the folder. Saves under a lowered
 * file size limit or without root's rights go through SaveInChild, since those settings would
 * otherwise stick to the test process. The child sends its outcome back through a pipe as the
 * kind, a line break and the message. The umask and the current folder belong to the whole
 * process, so a test that changes them depends on TearDown or on its own restoring step.
 */
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "Errors.h"
#include "LogFile.h"

namespace trov {
namespace {

namespace fs = std::filesystem;

// The account that tests needing real permission checks run under when the tests run as root.
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

bool IsRoot() {
    return ::geteuid() == 0;
}

// A file that cannot be opened also reads as an empty string, so the tests that save empty text
// count the folder's entries as well.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The inner block closes the stream, and so flushes it, before the mode changes. The chmod then
// sets the exact mode whatever the umask is, and a read-only mode such as 0444 cannot get in the
// way of writing the content.
void CreateFile(const std::string& path, std::string_view content, mode_t mode = 0644) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    // A failed ASSERT in a helper leaves the helper, not the test that called it.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Uses lstat, so a symbolic link is reported as itself and not as its target; the link test needs
// this to see that the link is still there. If the call fails, the test is marked as failed and a
// zeroed struct comes back.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path << ": " << std::strerror(errno);
    return info;
}

// Every name in a folder, hidden ones included, so that a temporary file left behind shows.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// How a save ended: "ok", "create" or "write" with the error's message, or "other".
struct SaveOutcome {
    std::string kind;
    std::string message;
};

// The two specific errors are caught ahead of std::exception, which would take them first if they
// derive from it.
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

// Callers fill this with designated initialisers, which must follow the order of declaration, so
// moving a field breaks them.
struct ChildSettings {
    bool unprivileged = false;            // drop root, so that permission bits count
    std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE, with SIGXFSZ ignored
    std::string mustReach;                // a folder the child must be able to enter
};

// Runs the save in a child process with the given limits and reports how it ended. Kind
// "skipped" when the child could not take on the settings.
SaveOutcome SaveInChild(const std::string& path, std::string_view bytes,
                        const ChildSettings& settings) {
    // Made before the fork so that both processes hold it: the child writes to channel[1], the
    // parent reads from channel[0].
    int channel[2];
    if (::pipe(channel) != 0) {
        return {"skipped", "no pipe"};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return {"skipped", "no fork"};
    }
    // The child must end in _exit and never return from here; otherwise it would go on running the
    // remaining tests as a second test process.
    if (child == 0) {
        ::close(channel[0]);
        SaveOutcome outcome;
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. The chain stops at the first call that fails, so errno still belongs to that
        // call. When the tests do not run as root, nothing needs dropping and the child keeps its
        // account.
        if (settings.unprivileged && IsRoot() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 ||
             ::setuid(kUnprivilegedUser) != 0)) {
            // A folder above the test folder may be closed to the unprivileged account. Without
            // this check the save would then fail with "Permission denied" for a reason the test
            // is not about.
            outcome = {"skipped", std::string("cannot drop root: ") + std::strerror(errno)};
        } else if (!settings.mustReach.empty() && ::access(settings.mustReach.c_str(), X_OK) != 0) {
            outcome = {"skipped", "cannot reach " + settings.mustReach};
        } else {
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
            // the child. The limit counts for regular files and not for pipes, so the report below
            // still gets through.
            if (settings.fileSizeLimit) {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{*settings.fileSizeLimit, *settings.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            outcome = Save(path, bytes);
        }
        const std::string report = outcome.kind + '\n' + outcome.message;
        const ssize_t written = ::write(channel[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    ssize_t got;
    // Reading ends when no process holds the write end any more, which is why the parent closes
    // its own copy first. The pipe is emptied before waitpid, so a child with a long report cannot
    // block on a full pipe while the parent waits for it.
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Covers a child ended by a signal as well as one that could not write its whole report and
    // left with code 1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {"crashed", report};
    }
    // Splits at the first line break, so a message may contain further ones. The report "ok\n" has
    // its break at index 2 and gives the kind "ok" and an empty message.
    const auto newline = report.find('\n');
    return {report.substr(0, newline), report.substr(newline + 1)};
}

std::string CreateError(const std::string& path, const char* description) {
    return "Cannot create file \"" + path + "\". " + description;
}

// Gives each test its own folder and a known umask, and puts the umask back afterwards.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's inside the string itself, so it needs a writable buffer, and
        // the folder's real name is known only after the call.
        std::string pattern = fs::path(::testing::TempDir()) / "trov-logfile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
        // Fixes the mode that new files get: 0666 without the bits of 022 is 0644, which the link
        // test expects for a file it creates.
        savedUmask_ = ::umask(022);
    }

    // Runs after a failed ASSERT too, so a folder that a test left at 0555 is opened up again
    // here.
    void TearDown() override {
        ::umask(savedUmask_);
        // Give every folder back its write permission so that everything can be removed.
        ::chmod(dir_.c_str(), 0755);
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            // is_directory follows links and so does chmod, so without the second check a link
            // could pass the new mode on to a folder outside the test folder.
            if (entry.is_directory() && !entry.is_symlink()) {
                ::chmod(entry.path().c_str(), 0755);
            }
        }
        // With the error code, a removal that fails does not throw out of TearDown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Joins plain text, so a name such as "folder/" keeps its final slash.
    std::string Path(std::string_view name) const { return dir_ + "/" + std::string(name); }

    // Hands the test folder (and the named paths in it) to the unprivileged account, so that a
    // child running under it can work there.
    void HandToUnprivileged(std::initializer_list<std::string> paths) {
        // Giving files away takes root. Without root the test process already owns the folder and
        // the child runs under the same account, so nothing has to change hands.
        if (!IsRoot()) {
            return;
        }
        ASSERT_EQ(::chown(dir_.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0);
        for (const std::string& path : paths) {
            // lchown changes a link itself, where chown would follow it to its target.
            ASSERT_EQ(::lchown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0) << path;
        }
    }

    std::string dir_;

private:
    mode_t savedUmask_ = 022;
};

TEST_F(LogFileTest, WritesExactlyTheBytesIntoANewFile) {
    // The third case passes its length because a string_view built from the bare literal would
    // stop at the zero byte and hold just "a". The high bytes in the first case would not survive
    // a conversion between encodings.
    const struct {
        const char* name;
        std::string_view bytes;
    } cases[] = {
        {"log lines", "\xF7\xE8\xF1\xEB\xEE A=2\r\n\xF7\xE8\xF1\xEB\xEE B=3\r\n"},
        {"no final line break", "typed by hand"},
        {"zero bytes inside", std::string_view("a\0b\r\n", 5)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".txt");
        EXPECT_EQ(Save(path, c.bytes).kind, "ok");
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
    // One name per case: a temporary file left behind would make the count too high.
    EXPECT_EQ(Entries(dir_).size(), std::size(cases));
}

TEST_F(LogFileTest, ReplacesTheWholeOldContent) {
    // The first case catches a save that overwrites without cutting the file: the end of the old
    // text would still follow "short\r\n". The third does the same for a save that treats empty
    // text as nothing to do.
    const struct {
        const char* name;
        std::string_view old;
        std::string_view bytes;
    } cases[] = {
        {"longer old file", "a long old content\r\nof two lines\r\n", "short\r\n"},
        {"shorter old file", "x", "longer new content\r\n"},
        {"empty text over content", "old\r\n", ""},
        {"content over empty file", "", "new\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".txt");
        CreateFile(path, c.old);
        EXPECT_EQ(Save(path, c.bytes).kind, "ok");
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
    EXPECT_EQ(Entries(dir_).size(), std::size(cases));
}

TEST_F(LogFileTest, NewFileGetsTheUsualPermissionsUnderTheUmask) {
    // The expected mode is 0666 without the umask's bits: for 027 the group loses write and others
    // lose everything, which leaves 0640.
    const struct {
        mode_t umask;
        mode_t expected;
    } cases[] = {{022, 0644}, {077, 0600}, {0, 0666}, {027, 0640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask);
        const std::string path = Path("new.txt");
        // Without the removal, the second round would replace a file that exists, and a replaced
        // file keeps its mode instead of taking one from the umask.
        std::filesystem::remove(path);
        ::umask(c.umask);
        EXPECT_EQ(Save(path, "x").kind, "ok");
        EXPECT_EQ(StatOf(path).st_mode & 07777, c.expected);
    }
}

TEST_F(LogFileTest, ReplacedFileKeepsItsPermissions) {
    // None of these equals 0644, the mode of a new file under the fixture's umask, so a save that
    // forgets to carry the old mode over fails in every round.
    const mode_t modes[] = {0600, 0640, 0664, 0666, 0604};
    for (const mode_t mode : modes) {
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode);
        const std::string path = Path("kept.txt");
        CreateFile(path, "old content", mode);
        EXPECT_EQ(Save(path, "new").kind, "ok");
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
        EXPECT_EQ(ReadFile(path), "new");
    }
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"kept.txt"});
}

// A replacement made by root would belong to root unless the save hands it to the old owner, so
// the ids are compared after the save.
TEST_F(LogFileTest, ReplacedFileKeepsItsOwnerWhereThatIsAllowed) {
    if (!IsRoot()) {
        GTEST_SKIP() << "only root may give a file to another owner";
    }
    const std::string path = Path("theirs.txt");
    CreateFile(path, "old content");
    ASSERT_EQ(::chown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0);
    EXPECT_EQ(Save(path, "new").kind, "ok");
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_uid, kUnprivilegedUser);
    EXPECT_EQ(info.st_gid, kUnprivilegedGroup);
    EXPECT_EQ(ReadFile(path), "new");
}

TEST_F(LogFileTest, SymbolicLinkIsFollowedAndStaysALink) {
    ASSERT_TRUE(fs::create_directory(Path("data")));
    // The cases build on each other: "chain.txt" points to "relative.txt", the link made by the
    // first case, so that one must come first.
    const struct {
        const char* name;
        const char* link;     // name of the link in the test folder
        std::string target;   // what the link holds
        const char* reached;  // the file that must receive the text, in the test folder
        bool existed;
    } cases[] = {
        {"relative link", "relative.txt", "data/real.txt", "data/real.txt", true},
        {"absolute link", "absolute.txt", Path("data/abs.txt"), "data/abs.txt", true},
        {"link to a link", "chain.txt", "relative.txt", "data/real.txt", true},
        {"link to a missing file", "dangling.txt", "data/missing.txt", "data/missing.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The third case reaches data/real.txt, which the first has already made, so it is not
        // created again. The mode 0640 differs from that of a new file, so the mode check below
        // tells a replaced file from a created one.
        if (c.existed && !fs::exists(Path(c.reached))) {
            CreateFile(Path(c.reached), "old content that is longer", 0640);
        }
        ASSERT_EQ(::symlink(c.target.c_str(), Path(c.link).c_str()), 0);
        // The text names its case, so what the first case left in data/real.txt cannot pass for
        // the third case's result.
        const std::string text = std::string("new text via ") + c.name;
        EXPECT_EQ(Save(Path(c.link), text).kind, "ok");
        EXPECT_TRUE(S_ISLNK(StatOf(Path(c.link)).st_mode));
        EXPECT_EQ(fs::read_symlink(Path(c.link)).string(), c.target);
        EXPECT_EQ(ReadFile(Path(c.reached)), text);
        EXPECT_EQ(StatOf(Path(c.reached)).st_mode & 07777, c.existed ? 0640u : 0644u);
    }
    // Both folders are listed because a leftover temporary file could lie beside the link or
    // beside its target.
    EXPECT_EQ(Entries(dir_), (std::set<std::string>{"data", "relative.txt", "absolute.txt",
                                                    "chain.txt", "dangling.txt"}));
    EXPECT_EQ(Entries(Path("data")), (std::set<std::string>{"real.txt", "abs.txt", "missing.txt"}));
}

TEST_F(LogFileTest, TargetThatCannotBeCreatedGivesTheCreateErrorAndChangesNothing) {
    ASSERT_TRUE(fs::create_directory(Path("folder")));
    CreateFile(Path("plain.txt"), "unchanged");
    ASSERT_EQ(::symlink("nowhere/x.txt", Path("broken-link.txt").c_str()), 0);
    // The message must show the path as the caller gave it: the final slash of "folder/" stays,
    // and the broken link is named instead of the target it holds.
    const struct {
        const char* name;
        std::string path;
        std::string message;
    } cases[] = {
        {"missing folder", Path("missing/log.txt"),
         CreateError(Path("missing/log.txt"), "No such file or directory")},
        {"folder as target", Path("folder"), CreateError(Path("folder"), "Is a directory")},
        {"folder with a slash", Path("folder/"), CreateError(Path("folder/"), "Is a directory")},
        {"file as folder", Path("plain.txt/log.txt"),
         CreateError(Path("plain.txt/log.txt"), "Not a directory")},
        {"link into a missing folder", Path("broken-link.txt"),
         CreateError(Path("broken-link.txt"), "No such file or directory")},
    };
    // Taken after the setup, so that the comparison at the end shows whatever a failed save added
    // or removed.
    const std::set<std::string> before = Entries(dir_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveOutcome outcome = Save(c.path, "new text");
        EXPECT_EQ(outcome.kind, "create");
        EXPECT_EQ(outcome.message, c.message);
    }
    EXPECT_EQ(Entries(dir_), before);
    EXPECT_TRUE(Entries(Path("folder")).empty());
    EXPECT_EQ(ReadFile(Path("plain.txt")), "unchanged");
}

TEST_F(LogFileTest, CreateErrorNamesTheAbsolutePathWithoutResolvingLinks) {
    ASSERT_TRUE(fs::create_directory(Path("real")));
    ASSERT_EQ(::symlink("real", Path("alias").c_str()), 0);
    const fs::path savedCurrent = fs::current_path();
    // Up to the restoring call the checks are EXPECTs, which do not leave the test. An ASSERT
    // failing here would leave the process in a folder that TearDown deletes.
    fs::current_path(dir_);
    // "." and ".." are worked out in the text alone: "real/../missing/log.txt" is shown as
    // missing/log.txt in the test folder. The link "alias" keeps its name in the message and does
    // not turn into "real".
    const struct {
        const char* path;
        std::string shown;
    } cases[] = {
        {"missing/log.txt", Path("missing/log.txt")},
        {"./missing/log.txt", Path("missing/log.txt")},
        {"real/../missing/log.txt", Path("missing/log.txt")},
        {"alias/missing/log.txt", Path("alias/missing/log.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Save(c.path, "x").message, CreateError(c.shown, "No such file or directory"));
    }
    fs::current_path(savedCurrent);
}

TEST_F(LogFileTest, RelativePathIsWrittenInTheCurrentFolder) {
    const fs::path savedCurrent = fs::current_path();
    fs::current_path(dir_);
    const SaveOutcome outcome = Save("relative.txt", "text");
    // Restored before the checks, which use absolute paths and do not depend on the current
    // folder.
    fs::current_path(savedCurrent);
    EXPECT_EQ(outcome.kind, "ok");
    EXPECT_EQ(ReadFile(Path("relative.txt")), "text");
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"relative.txt"});
}

TEST_F(LogFileTest, ReadOnlyFileGivesTheCreateErrorAndStaysUnchanged) {
    const std::string path = Path("read-only.txt");
    CreateFile(path, "protected content", 0444);
    ASSERT_EQ(::symlink("read-only.txt", Path("link.txt").c_str()), 0);
    // The child owns the folder and could put a new file in place of the old one there, so the
    // refusal has to come from the file's own mode, 0444. Root would pass over that mode, hence
    // the child without root's rights.
    HandToUnprivileged({path, Path("link.txt")});
    const struct {
        const char* name;
        std::string path;
    } cases[] = {{"the file", path}, {"a link to it", Path("link.txt")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveOutcome outcome =
            SaveInChild(c.path, "new text",
                        {.unprivileged = true, .fileSizeLimit = std::nullopt, .mustReach = dir_});
        if (outcome.kind == "skipped") {
            GTEST_SKIP() << outcome.message;
        }
        EXPECT_EQ(outcome.kind, "create");
        EXPECT_EQ(outcome.message, CreateError(c.path, "Permission denied"));
    }
    EXPECT_EQ(ReadFile(path), "protected content");
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
    EXPECT_EQ(Entries(dir_), (std::set<std::string>{"read-only.txt", "link.txt"}));
}

TEST_F(LogFileTest, FolderWithoutWritePermissionGetsTheFileWrittenInPlace) {
    const std::string path = Path("writable.txt");
    CreateFile(path, "old content that is longer than the new one", 0644);
    HandToUnprivileged({path});
    // A file put in place of the old one would have another inode, so the same number afterwards
    // shows that the save wrote into the existing file.
    const ino_t inode = StatOf(path).st_ino;
    // Closes the folder as the last step of the setup: the child can still open writable.txt for
    // writing, but cannot make or rename anything beside it.
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    const SaveOutcome replaced = SaveInChild(
        path, "new text", {.unprivileged = true, .fileSizeLimit = std::nullopt, .mustReach = dir_});
    const SaveOutcome created =
        SaveInChild(Path("new.txt"), "x",
                    {.unprivileged = true, .fileSizeLimit = std::nullopt, .mustReach = dir_});
    // Opened again before the checks; 0700 is the mode mkdtemp gave the folder.
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    if (replaced.kind == "skipped") {
        GTEST_SKIP() << replaced.message;
    }
    EXPECT_EQ(replaced.kind, "ok") << replaced.message;
    EXPECT_EQ(ReadFile(path), "new text");
    EXPECT_EQ(StatOf(path).st_ino, inode);
    // A new file cannot be made there at all.
    EXPECT_EQ(created.kind, "create");
    EXPECT_EQ(created.message, CreateError(Path("new.txt"), "Permission denied"));
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"writable.txt"});
}

TEST_F(LogFileTest, ShortWriteGivesTheWriteErrorAndKeepsTheOldContent) {
    const std::string text(1000, 'n');
    const std::string existing = Path("existing.txt");
    CreateFile(existing, "old content");
    const struct {
        const char* name;
        std::string path;
        std::optional<std::string> oldContent;
    } cases[] = {
        {"existing file", existing, "old content"},
        {"new file", Path("new.txt"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Of the 1000 bytes, the first 100 fit under the limit and the rest are refused. The limit
        // binds root too, so the child can keep its account.
        const SaveOutcome outcome = SaveInChild(
            c.path, text, {.unprivileged = false, .fileSizeLimit = 100, .mustReach = ""});
        // No setting here depends on the account, so "skipped" can only mean that the pipe or the
        // fork failed, and that counts as a failure.
        ASSERT_NE(outcome.kind, "skipped") << outcome.message;
        EXPECT_EQ(outcome.kind, "write");
        EXPECT_EQ(outcome.message, "Stream write error");
        if (c.oldContent) {
            EXPECT_EQ(ReadFile(c.path), *c.oldContent);
        } else {
            // A save that fails on a new path must not leave a partly written file under that
            // name.
            EXPECT_FALSE(fs::exists(c.path));
        }
    }
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"existing.txt"});
}

TEST_F(LogFileTest, ShortWriteInPlaceGivesTheWriteErrorAndKeepsTheOldContent) {
    const std::string path = Path("in-place.txt");
    CreateFile(path, "old");
    HandToUnprivileged({path});
    // With the folder closed, the save has to go into the file itself, so there is no separate new
    // file to throw away when the write stops at 100 of 1000 bytes. The old three bytes must still
    // be there afterwards.
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    const SaveOutcome outcome =
        SaveInChild(path, std::string(1000, 'n'),
                    {.unprivileged = true, .fileSizeLimit = 100, .mustReach = dir_});
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    if (outcome.kind == "skipped") {
        GTEST_SKIP() << outcome.message;
    }
    EXPECT_EQ(outcome.kind, "write");
    EXPECT_EQ(outcome.message, "Stream write error");
    EXPECT_EQ(ReadFile(path), "old");
}

// A pipe or a device is written to, never replaced by a regular file.
TEST_F(LogFileTest, PipeIsWrittenToAndStaysAPipe) {
    const std::string path = Path("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // The reader is opened first: without O_NONBLOCK this call would wait for a writer, and the
    // save's own open could wait for a reader.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The 18 bytes fit into the pipe's buffer, so the save can finish in this same process before
    // anything is read.
    EXPECT_EQ(Save(path, "through the pipe\r\n").kind, "ok");
    char buffer[64] = {};
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // A failed read gives -1, which must not become a length; the comparison then sees an empty
    // string.
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0),
              "through the pipe\r\n");
    EXPECT_TRUE(S_ISFIFO(StatOf(path).st_mode));
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"pipe"});
}

}  // namespace
}  // namespace trov
