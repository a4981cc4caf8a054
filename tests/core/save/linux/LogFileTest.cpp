// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "LogFileTestSupport.h"

namespace trov::logfile_test {
namespace {

namespace fs = std::filesystem;

// Checks what a log file save leaves on a Linux disk, and which ending and message it gives when
// it fails. The tests work in dir_, the fixture's own folder, and save either in this process
// through Save or, where root must be dropped or the file size limited, in a child through
// SaveInChild. Comparing Entries afterwards shows that no further file, hidden ones included,
// stays behind. Tests that change the current folder or the folder's mode put it back themselves.
TEST_F(LogFileTest, WritesExactlyTheBytesIntoANewFile) {
    const struct {
        const char* name;
        // The length given with "a\0b\r\n" carries the zero byte along; built from the literal
        // alone, the view would end after the "a".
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
        EXPECT_EQ(Save(path, c.bytes).ending, Ending::Ok);
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
    EXPECT_EQ(Entries(dir_).size(), std::size(cases));
}

// The lengths differ in both directions, so a save that overwrote only the beginning would show:
// "short\r\n" would be followed by the rest of the longer old text.
TEST_F(LogFileTest, ReplacesTheWholeOldContent) {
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
        EXPECT_EQ(Save(path, c.bytes).ending, Ending::Ok);
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
    EXPECT_EQ(Entries(dir_).size(), std::size(cases));
}

// A new file gets 0666 without the umask's bits: 0666 & ~027 is 0640, and 0666 & ~077 is 0600.
TEST_F(LogFileTest, NewFileGetsTheUsualPermissionsUnderTheUmask) {
    const struct {
        mode_t umask;
        mode_t expected;
    } cases[] = {{022, 0644}, {077, 0600}, {0, 0666}, {027, 0640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask);
        const std::string path = Path("new.txt");
        // Each round must create the file anew, because an existing one would keep the mode of the
        // round before.
        std::filesystem::remove(path);
        ::umask(c.umask);
        EXPECT_EQ(Save(path, "x").ending, Ending::Ok);
        EXPECT_EQ(StatOf(path).st_mode & 07777, c.expected);
    }
}

// A file of one name is replaced by a new file that takes over its mode (and owner, below):
// the log is a new file, not the old one written in place.
TEST_F(LogFileTest, ReplacedFileKeepsItsPermissions) {
    // None of these is 0644, the mode a new file gets under the fixture's umask 022, so a mode
    // that was not carried over shows in every round.
    const mode_t modes[] = {0600, 0640, 0664, 0666, 0604};
    for (const mode_t mode : modes) {
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode);
        const std::string path = Path("kept.txt");
        CreateFile(path, "old content", mode);
        const ino_t old = StatOf(path).st_ino;
        EXPECT_EQ(Save(path, "new").ending, Ending::Ok);
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
        EXPECT_NE(StatOf(path).st_ino, old) << "written in place, not replaced";
        EXPECT_EQ(ReadFile(path), "new");
    }
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"kept.txt"});
}

TEST_F(LogFileTest, ReplacedFileKeepsItsOwnerWhereThatIsAllowed) {
    if (!IsRoot()) {
        GTEST_SKIP() << "only root may give a file to another owner";
    }
    const std::string path = Path("theirs.txt");
    CreateFile(path, "old content");
    // The owner has to differ from root, which runs the save here, or a file newly made by root
    // would pass the checks too.
    ASSERT_EQ(::chown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0);
    const ino_t old = StatOf(path).st_ino;
    EXPECT_EQ(Save(path, "new").ending, Ending::Ok);
    const struct stat info = StatOf(path);
    EXPECT_NE(info.st_ino, old) << "written in place, not replaced";
    EXPECT_EQ(info.st_uid, kUnprivilegedUser);
    EXPECT_EQ(info.st_gid, kUnprivilegedGroup);
    EXPECT_EQ(ReadFile(path), "new");
}

// The cases build on each other, so their order matters: chain.txt points to relative.txt, the
// link that the first case makes.
TEST_F(LogFileTest, SymbolicLinkIsFollowedAndStaysALink) {
    ASSERT_TRUE(fs::create_directory(Path("data")));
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
        // The link to a link finds data/real.txt already there and replaces what the first case
        // saved. For the dangling link nothing is made, so the save itself has to create
        // data/missing.txt.
        if (c.existed && !fs::exists(Path(c.reached))) {
            CreateFile(Path(c.reached), "old content that is longer", 0640);
        }
        ASSERT_EQ(::symlink(c.target.c_str(), Path(c.link).c_str()), 0);
        const std::string text = std::string("new text via ") + c.name;
        EXPECT_EQ(Save(Path(c.link), text).ending, Ending::Ok);
        EXPECT_TRUE(S_ISLNK(StatOf(Path(c.link)).st_mode));
        EXPECT_EQ(fs::read_symlink(Path(c.link)).string(), c.target);
        EXPECT_EQ(ReadFile(Path(c.reached)), text);
        // A target that existed keeps its 0640; the missing one is created under umask 022 and
        // gets 0644.
        EXPECT_EQ(StatOf(Path(c.reached)).st_mode & 07777, c.existed ? 0640u : 0644u);
    }
    EXPECT_EQ(Entries(dir_), (std::set<std::string>{"data", "relative.txt", "absolute.txt",
                                                    "chain.txt", "dangling.txt"}));
    EXPECT_EQ(Entries(Path("data")), (std::set<std::string>{"real.txt", "abs.txt", "missing.txt"}));
}

TEST_F(LogFileTest, TargetThatCannotBeCreatedGivesTheCreateErrorAndChangesNothing) {
    ASSERT_TRUE(fs::create_directory(Path("folder")));
    CreateFile(Path("plain.txt"), "unchanged");
    ASSERT_EQ(::symlink("nowhere/x.txt", Path("broken-link.txt").c_str()), 0);
    const struct {
        const char* name;
        std::string path;
        // Built from the path as it is passed in: the slash of "folder/" stays, and the broken
        // link is named, not the nowhere/x.txt it leads to.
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
    const std::set<std::string> before = Entries(dir_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveOutcome outcome = Save(c.path, "new text");
        EXPECT_EQ(outcome.ending, Ending::Create);
        EXPECT_EQ(outcome.message, c.message);
    }
    EXPECT_EQ(Entries(dir_), before);
    EXPECT_TRUE(Entries(Path("folder")).empty());
    EXPECT_EQ(ReadFile(Path("plain.txt")), "unchanged");
}

// The path is made absolute and tidied as text: "real/../missing/log.txt" loses its "real/..",
// while "alias" stays in the message although it is a link to "real".
TEST_F(LogFileTest, CreateErrorNamesTheAbsolutePathWithoutResolvingLinks) {
    ASSERT_TRUE(fs::create_directory(Path("real")));
    ASSERT_EQ(::symlink("real", Path("alias").c_str()), 0);
    const fs::path savedCurrent = fs::current_path();
    fs::current_path(dir_);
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
        // An EXPECT lets the loop run on to the line that puts the current folder back; a failed
        // ASSERT would return before it.
        EXPECT_EQ(Save(c.path, "x").message, CreateError(c.shown, "No such file or directory"));
    }
    fs::current_path(savedCurrent);
}

TEST_F(LogFileTest, RelativePathIsWrittenInTheCurrentFolder) {
    const fs::path savedCurrent = fs::current_path();
    fs::current_path(dir_);
    const SaveOutcome outcome = Save("relative.txt", "text");
    fs::current_path(savedCurrent);
    EXPECT_EQ(outcome.ending, Ending::Ok);
    EXPECT_EQ(ReadFile(Path("relative.txt")), "text");
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"relative.txt"});
}

// The unprivileged user owns the folder and could put a new file in place of the old one, so it is
// the file's own mode 0444 that has to stop the save. Root would not be held back by that mode,
// hence the child.
TEST_F(LogFileTest, ReadOnlyFileGivesTheCreateErrorAndStaysUnchanged) {
    const std::string path = Path("read-only.txt");
    CreateFile(path, "protected content", 0444);
    ASSERT_EQ(::symlink("read-only.txt", Path("link.txt").c_str()), 0);
    HandToUnprivileged({path, Path("link.txt")});
    const struct {
        const char* name;
        std::string path;
    } cases[] = {{"the file", path}, {"a link to it", Path("link.txt")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveOutcome outcome = SaveInChild(c.path, "new text", Unprivileged().Reaching(dir_));
        // A child that could not take on its settings has saved nothing, so its outcome says
        // nothing about the save.
        if (outcome.ending == Ending::Skipped) {
            GTEST_SKIP() << outcome.message;
        }
        EXPECT_EQ(outcome.ending, Ending::Create);
        EXPECT_EQ(outcome.message, CreateError(c.path, "Permission denied"));
    }
    EXPECT_EQ(ReadFile(path), "protected content");
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
    EXPECT_EQ(Entries(dir_), (std::set<std::string>{"read-only.txt", "link.txt"}));
}

// Without write permission on the folder no name can be added or replaced there, so the save has
// to write into the file itself: the inode stays, and the longer old text must leave no tail.
TEST_F(LogFileTest, FolderWithoutWritePermissionGetsTheFileWrittenInPlace) {
    const std::string path = Path("writable.txt");
    CreateFile(path, "old content that is longer than the new one", 0644);
    HandToUnprivileged({path});
    const ino_t inode = StatOf(path).st_ino;
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    const SaveOutcome replaced = SaveInChild(path, "new text", Unprivileged().Reaching(dir_));
    const SaveOutcome created = SaveInChild(Path("new.txt"), "x", Unprivileged().Reaching(dir_));
    // Both children have to run before this line, while the folder is still closed to new names.
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    if (replaced.ending == Ending::Skipped) {
        GTEST_SKIP() << replaced.message;
    }
    EXPECT_EQ(replaced.ending, Ending::Ok) << replaced.message;
    EXPECT_EQ(ReadFile(path), "new text");
    EXPECT_EQ(StatOf(path).st_ino, inode);
    // A new file cannot be made there at all.
    EXPECT_EQ(created.ending, Ending::Create);
    EXPECT_EQ(created.message, CreateError(Path("new.txt"), "Permission denied"));
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"writable.txt"});
}

// With a limit of 100 bytes, a text of 1000 cannot be written in full. The existing file must
// still hold its old content, and the new file must not be there, not even in part.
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
        const SaveOutcome outcome = SaveInChild(c.path, text, AsRoot().WithFileSizeLimit(100));
        // Lowering a limit needs no special rights, so a skipped save counts as a failure here.
        ASSERT_NE(outcome.ending, Ending::Skipped) << outcome.message;
        EXPECT_EQ(outcome.ending, Ending::Write);
        EXPECT_EQ(outcome.message, "Stream write error");
        if (c.oldContent) {
            EXPECT_EQ(ReadFile(c.path), *c.oldContent);
        } else {
            EXPECT_FALSE(fs::exists(c.path));
        }
    }
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"existing.txt"});
}

// The folder's mode 0555 rules out a new file beside the old one, so the save works on the file
// itself. The 1000 bytes run into the limit of 100, and the three old bytes must then be all that
// the file holds.
TEST_F(LogFileTest, ShortWriteInPlaceGivesTheWriteErrorAndKeepsTheOldContent) {
    const std::string path = Path("in-place.txt");
    CreateFile(path, "old");
    HandToUnprivileged({path});
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    const SaveOutcome outcome = SaveInChild(path, std::string(1000, 'n'),
                                            Unprivileged().Reaching(dir_).WithFileSizeLimit(100));
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    if (outcome.ending == Ending::Skipped) {
        GTEST_SKIP() << outcome.message;
    }
    EXPECT_EQ(outcome.ending, Ending::Write);
    EXPECT_EQ(outcome.message, "Stream write error");
    EXPECT_EQ(ReadFile(path), "old");
}

// A pipe or a device is written to, never replaced by a regular file.
TEST_F(LogFileTest, PipeIsWrittenToAndStaysAPipe) {
    const std::string path = Path("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // A non-blocking open for reading returns without waiting for a writer. The reader must be
    // there before the save, whose open for writing would otherwise find nobody at the other end.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The 18 bytes fit into the pipe's buffer, so the save can finish before this same thread
    // reads them.
    EXPECT_EQ(Save(path, "through the pipe\r\n").ending, Ending::Ok);
    char buffer[64] = {};
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // read gives -1 on an error, which must not become a huge length; the text is then empty and
    // the comparison fails.
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0),
              "through the pipe\r\n");
    EXPECT_TRUE(S_ISFIFO(StatOf(path).st_mode));
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"pipe"});
}

}  // namespace
}  // namespace trov::logfile_test
