// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// What the Windows save writer does to keep a log whole, seen from outside while it saves:
// saves of one file take turns, the old content stays whole until the new is complete (in a
// copy beside a file written in place), a pipe that is not read cannot hold the save, and no
// file of the save's own stays behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "FolderWatch.h"
#include "Win32TestFolder.h"

namespace trov::win32_test {
namespace {

constexpr std::string_view kOld = "the old content\r\n";
constexpr std::string_view kNew =
    "5 - \xF1\xF3\xEC\xEC\xE0\r\n-1 - \xF0\xE0\xE7\xED\xEE\xF1\xF2\xFC\r\n";

// A name that the writer gives its own files: "~trov", 16 hexadecimal digits, `extension`.
bool IsOwnHiddenName(const std::wstring& name, std::wstring_view extension) {
    constexpr std::wstring_view kPrefix = L"~trov";
    return name.size() == kPrefix.size() + 16 + extension.size() && name.starts_with(kPrefix) &&
           name.ends_with(extension) &&
           std::all_of(name.begin() + kPrefix.size(), name.end() - extension.size(), iswxdigit);
}

// The folder a save starts from: an old log or none, and a second name for it or none.
enum class Start { NoLog, OldLog, OldLogWithSecondName };

void Prepare(const TestFolder& folder, Start start) {
    if (start != Start::NoLog) {
        WriteBytes(folder / L"log.txt", kOld);
    }
    if (start == Start::OldLogWithSecondName &&
        !::CreateHardLinkW((folder / L"other.txt").c_str(), (folder / L"log.txt").c_str(),
                           nullptr)) {
        throw std::runtime_error("cannot make a second name");
    }
}

// What the changes in the folder during a save show.
struct Story {
    bool onlyOwnHiddenNames = true;  // every other name the save used is one of its own
    bool logWrittenInPlace = false;  // log.txt itself was written
    // A copy of the old content was made and written before log.txt was first written, and
    // removed after it was last written.
    bool copyKeptMeanwhile = false;
    // log.txt got its name only from a hidden new file that had been written before.
    bool namedWhenComplete = false;
};

bool IsLog(const std::wstring& name) {
    return name == L"log.txt" || name == L"other.txt";
}

// Where the first (or, `last`, the last) change of `action` on a name that `matches` is; npos
// where there is none.
std::size_t Find(const std::vector<Change>& changes, DWORD action,
                 const std::function<bool(const std::wstring&)>& matches, bool last = false) {
    std::size_t found = std::string::npos;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].action == action && matches(changes[i].name)) {
            found = i;
            if (!last) {
                break;
            }
        }
    }
    return found;
}

Story StoryOf(const std::vector<Change>& changes) {
    const auto own = [](std::wstring_view extension) {
        return [extension](const std::wstring& name) { return IsOwnHiddenName(name, extension); };
    };
    const auto is = [](const std::wstring& wanted) {
        return [wanted](const std::wstring& name) { return name == wanted; };
    };
    Story story;
    story.onlyOwnHiddenNames = std::all_of(changes.begin(), changes.end(), [&](const Change& c) {
        return IsLog(c.name) || own(L".bak")(c.name) || own(L".tmp")(c.name);
    });
    const std::size_t firstWrite = Find(changes, FILE_ACTION_MODIFIED, IsLog);
    const std::size_t lastWrite = Find(changes, FILE_ACTION_MODIFIED, IsLog, true);
    story.logWrittenInPlace = firstWrite != std::string::npos;
    const std::size_t copyMade = Find(changes, FILE_ACTION_ADDED, own(L".bak"));
    if (story.logWrittenInPlace && copyMade != std::string::npos) {
        const std::wstring& copy = changes[copyMade].name;
        const std::size_t written = Find(changes, FILE_ACTION_MODIFIED, is(copy));
        const std::size_t removed = Find(changes, FILE_ACTION_REMOVED, is(copy));
        story.copyKeptMeanwhile =
            written < firstWrite && removed != std::string::npos && removed > lastWrite;
    }
    const std::size_t named = Find(changes, FILE_ACTION_RENAMED_NEW_NAME, is(L"log.txt"));
    if (named != std::string::npos && named > 0 &&
        changes[named - 1].action == FILE_ACTION_RENAMED_OLD_NAME &&
        own(L".tmp")(changes[named - 1].name)) {
        story.namedWhenComplete =
            Find(changes, FILE_ACTION_MODIFIED, is(changes[named - 1].name)) < named - 1;
    }
    return story;
}

// A save that starts from each kind of folder: the old content stays whole under the log's name
// until the new content is complete in a hidden file that then takes the name; a file with a
// second name, which must stay one file, is written in place only after a copy of its old
// content is complete beside it. Afterwards the folder holds the log, with the new content under
// each of its names, and nothing else of the save.
TEST(LogFileWin32Safety, KeepsTheOldContentWholeUntilTheNewIsComplete) {
    const struct {
        const char* name;
        Start start;
        bool inPlace;
    } cases[] = {
        {"new log", Start::NoLog, false},
        {"replaced log", Start::OldLog, false},
        {"log with a second name", Start::OldLogWithSecondName, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestFolder folder;
        Prepare(folder, c.start);
        const Snapshot before = SnapshotOf(folder.Path());
        FolderWatch watch(folder.Path());
        ASSERT_EQ(Save(folder / L"log.txt", kNew), "ok");
        const std::vector<Change> changes = watch.Changes();
        const Story story = StoryOf(changes);

        SCOPED_TRACE(testing::PrintToString(changes));
        EXPECT_TRUE(story.onlyOwnHiddenNames);
        EXPECT_EQ(story.logWrittenInPlace, c.inPlace);
        EXPECT_EQ(story.copyKeptMeanwhile, c.inPlace);
        EXPECT_EQ(story.namedWhenComplete, !c.inPlace);
        Snapshot after = SnapshotOf(folder.Path());
        ASSERT_EQ(after.size(), std::max<std::size_t>(before.size(), 1));
        for (const auto& [name, entry] : after) {
            EXPECT_EQ(entry.bytes, kNew) << Utf8(name);
        }
    }
}

// Another program has the log open for a while; the save waits for it, whatever sharing it
// grants, and then saves. (Held for longer than the save waits: LogFileWin32Test's table.)
TEST(LogFileWin32Safety, WaitsForAnotherProgramToCloseTheLog) {
    for (const DWORD share :
         {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
        SCOPED_TRACE(share);
        const TestFolder folder;
        Prepare(folder, Start::OldLog);
        const HANDLE held = ::CreateFileW((folder / L"log.txt").c_str(), GENERIC_READ, share,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        std::thread closer([held] {
            ::Sleep(500);
            ::CloseHandle(held);
        });
        const std::string outcome = Save(folder / L"log.txt", kNew);
        closer.join();
        EXPECT_EQ(outcome, "ok");
        const Snapshot after = SnapshotOf(folder.Path());
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after.begin()->second.bytes, kNew);
    }
}

// Two programs save one file at the same time, again and again: the saves take turns, so that
// every one succeeds, and the file then holds the whole content of one of them, under each of
// its names.
TEST(LogFileWin32Safety, SavesOfOneFileTakeTurns) {
    const std::string contents[] = {std::string(200000, 'a'), std::string(300000, 'b')};
    for (const Start start : {Start::NoLog, Start::OldLog, Start::OldLogWithSecondName}) {
        SCOPED_TRACE(static_cast<int>(start));
        const TestFolder folder;
        Prepare(folder, start);
        std::vector<std::string> failures[2];
        const auto saveRepeatedly = [&](int saver) {
            for (int round = 0; round < 5; ++round) {
                if (std::string outcome = Save(folder / L"log.txt", contents[saver]);
                    outcome != "ok") {
                    failures[saver].push_back(std::move(outcome));
                }
            }
        };
        std::thread other(saveRepeatedly, 1);
        saveRepeatedly(0);
        other.join();
        EXPECT_EQ(failures[0], std::vector<std::string>());
        EXPECT_EQ(failures[1], std::vector<std::string>());
        const Snapshot after = SnapshotOf(folder.Path());
        ASSERT_EQ(after.size(), start == Start::OldLogWithSecondName ? 2u : 1u);
        for (const auto& [name, entry] : after) {
            EXPECT_TRUE(entry.bytes == contents[0] || entry.bytes == contents[1]) << Utf8(name);
            EXPECT_EQ(entry.bytes, after.begin()->second.bytes) << Utf8(name);
        }
    }
}

// A named pipe made by the test, whose server reads everything or nothing. One that is read
// gets the whole log; one that is never read ends the save with the write error after a few
// seconds instead of holding it for ever.
TEST(LogFileWin32Safety, GivesUpOnAPipeThatIsNotRead) {
    const std::string log(1 << 20, '\xE0');  // far more than the pipe holds
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "read" : "not read");
        const std::wstring name = L"\\\\.\\pipe\\trov-test-" +
                                  std::to_wstring(::GetCurrentProcessId()) + (read ? L"-r" : L"-n");
        const HANDLE server =
            ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                               4096, 4096, 0, nullptr);
        ASSERT_NE(server, INVALID_HANDLE_VALUE);
        std::string received;
        std::thread reader([&] {
            if (!read) {
                return;
            }
            ::ConnectNamedPipe(server, nullptr);
            char chunk[4096];
            DWORD got = 0;
            while (::ReadFile(server, chunk, sizeof chunk, &got, nullptr) && got > 0) {
                received.append(chunk, got);
            }
        });
        auto saved = std::async(std::launch::async, [&] { return Save(name, log); });
        // Only so that a save that never ends fails the test instead of hanging it.
        const bool ended = saved.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        if (!ended) {
            ::DisconnectNamedPipe(server);  // lets the write fail, so that the save ends
        }
        const std::string outcome = saved.get();
        reader.join();
        ::CloseHandle(server);
        EXPECT_TRUE(ended) << "the save did not end";
        EXPECT_EQ(outcome, read ? "ok" : "write: Stream write error");
        EXPECT_TRUE(received == (read ? log : "")) << received.size() << " bytes received";
    }
}

// A hidden new file that a killed save left beside the log is removed by the next successful
// save of it, whichever way that save goes.
TEST(LogFileWin32Safety, RemovesWhatAKilledSaveLeftAfterEveryKindOfSave) {
    for (const Start start : {Start::NoLog, Start::OldLog, Start::OldLogWithSecondName}) {
        SCOPED_TRACE(static_cast<int>(start));
        const TestFolder folder;
        Prepare(folder, start);
        const Snapshot before = SnapshotOf(folder.Path());
        WriteBytes(folder / L"~trov0123456789abcdef.tmp", "half", FILE_ATTRIBUTE_HIDDEN);
        ASSERT_EQ(Save(folder / L"log.txt", kNew), "ok");
        const Snapshot after = SnapshotOf(folder.Path());
        EXPECT_EQ(after.count(L"~trov0123456789abcdef.tmp"), 0u);
        EXPECT_EQ(after.size(), std::max<std::size_t>(before.size(), 1));
    }
}

// A new log whose name the system takes for its hidden file but not for the log (under wine,
// a name longer in UTF-8 than Linux allows; Windows takes it): the save either makes the
// complete log or fails with the create error, and then leaves nothing of its own behind.
TEST(LogFileWin32Safety, LeavesNothingNewWhenANewLogCannotBeNamed) {
    const TestFolder folder;
    const std::wstring name = std::wstring(130, L'\x0436') + L".txt";
    FolderWatch watch(folder.Path());
    const std::string outcome = Save(folder / name, kNew);
    const std::vector<Change> changes = watch.Changes();
    const Snapshot after = SnapshotOf(folder.Path());
    if (outcome == "ok") {
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after.begin()->second.bytes, kNew);
        return;
    }
    SCOPED_TRACE(testing::PrintToString(changes));
    EXPECT_TRUE(outcome.starts_with("create: Cannot create file \"" + Utf8(folder / name) + "\". "))
        << outcome;
    EXPECT_TRUE(after.empty());
    // The failure came after the hidden file was written, which is what this case is about;
    // nothing but that file was touched.
    const auto hidden = [](const std::wstring& n) { return IsOwnHiddenName(n, L".tmp"); };
    EXPECT_LT(Find(changes, FILE_ACTION_MODIFIED, hidden), changes.size());
    EXPECT_TRUE(std::all_of(changes.begin(), changes.end(),
                            [&](const Change& change) { return hidden(change.name); }));
}

// The folder's rights for the time of a test: everybody may list it and read, write or remove
// the files in it, but nobody may make a new file in it, as in a folder of another owner that
// holds a log the user may write. (Under wine, the folder loses its write permission.) On
// destruction everybody may do anything in it again, so that it can be removed.
class ClosedToNewFiles {
public:
    explicit ClosedToNewFiles(const std::wstring& folder) : folder_(folder) {
        if (!Allow(FILE_GENERIC_READ | FILE_GENERIC_EXECUTE)) {
            throw std::runtime_error("cannot set the rights of " + Utf8(folder));
        }
    }
    ClosedToNewFiles(const ClosedToNewFiles&) = delete;
    ClosedToNewFiles& operator=(const ClosedToNewFiles&) = delete;
    ~ClosedToNewFiles() { Allow(FILE_ALL_ACCESS); }

    // Whether a new file can be made in the folder all the same (by an administrator, or by
    // root under wine).
    bool TakesNewFiles() const {
        const std::wstring probe = folder_ + L"probe";
        const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return false;
        }
        ::CloseHandle(file);
        ::DeleteFileW(probe.c_str());
        return true;
    }

private:
    // The folder gets `rights` for everybody, and nothing that its files inherit; the files in
    // it keep theirs (SetFileSecurityW, unlike SetNamedSecurityInfoW, does not pass the change
    // on to them).
    bool Allow(DWORD rights) {
        alignas(DWORD) BYTE world[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof world;
        alignas(DWORD) BYTE buffer[512];
        auto* acl = reinterpret_cast<ACL*>(buffer);
        SECURITY_DESCRIPTOR descriptor{};
        return ::CreateWellKnownSid(WinWorldSid, nullptr, world, &size) &&
               ::InitializeAcl(acl, sizeof buffer, ACL_REVISION) &&
               ::AddAccessAllowedAce(acl, ACL_REVISION, rights, world) &&
               ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
               ::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
               ::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED) &&
               ::SetFileSecurityW(folder_.c_str(), DACL_SECURITY_INFORMATION, &descriptor);
    }

    std::wstring folder_;
};

// A folder that takes no new file: a new log cannot be made there (the create error, the
// folder as it was), and an existing log, whatever its names, is written in place without a
// copy, as nothing else can be made beside it.
TEST(LogFileWin32Safety, WritesInPlaceWhereTheFolderTakesNoNewFile) {
    const struct {
        const char* name;
        Start start;
        bool saved;
    } cases[] = {
        {"new log", Start::NoLog, false},
        {"log of one name", Start::OldLog, true},
        {"log with a second name", Start::OldLogWithSecondName, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestFolder folder;
        Prepare(folder, c.start);
        const Snapshot before = SnapshotOf(folder.Path());
        std::string outcome;
        {
            const ClosedToNewFiles closed(folder.Path());
            if (closed.TakesNewFiles()) {
                GTEST_SKIP() << "this user may make files in a folder closed to new files";
            }
            outcome = Save(folder / L"log.txt", kNew);
        }
        const Snapshot after = SnapshotOf(folder.Path());
        if (!c.saved) {
            EXPECT_EQ(outcome, "create: Cannot create file \"" + Utf8(folder / L"log.txt") +
                                   "\". " + SystemDescription(ERROR_ACCESS_DENIED));
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(outcome, "ok");
        ASSERT_EQ(after.size(), before.size());
        for (const auto& [name, entry] : after) {
            EXPECT_EQ(entry.bytes, kNew) << Utf8(name);
        }
    }
}

// Saves of two files in one folder at the same time: each removes what killed saves left
// there, but never the hidden file that the other is still writing, which is marked as in use
// from the moment it is made.
TEST(LogFileWin32Safety, SavesInOneFolderLeaveEachOthersFilesAlone) {
    const TestFolder folder;
    const std::string big(8 << 20, 'b');
    std::atomic<bool> done{false};
    std::vector<std::string> failures[2];
    std::thread other([&] {
        while (!done) {
            if (std::string outcome = Save(folder / L"other.txt", kNew); outcome != "ok") {
                failures[1].push_back(std::move(outcome));
                return;
            }
        }
    });
    for (int round = 0; round < 5; ++round) {
        if (std::string outcome = Save(folder / L"log.txt", big); outcome != "ok") {
            failures[0].push_back(std::move(outcome));
        }
    }
    done = true;
    other.join();
    EXPECT_EQ(failures[0], std::vector<std::string>());
    EXPECT_EQ(failures[1], std::vector<std::string>());
    Snapshot after = SnapshotOf(folder.Path());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[L"log.txt"].bytes, big);
    EXPECT_EQ(after[L"other.txt"].bytes, kNew);
}

// Another program makes the log while the save is still writing its new file: a file with two
// more names appears at the name at once (a hard link). The save does not put its own file over
// that one, which would leave the other names with the other program's content, but opens the
// name again and writes the file it finds there, under all its names.
TEST(LogFileWin32Safety, ALogMadeWhileTheNewOneIsWrittenIsWrittenNotReplaced) {
    const std::string log(32 << 20, 'n');
    bool judged = false;
    for (int round = 0; round < 10 && !judged; ++round) {
        const TestFolder folder;
        WriteBytes(folder / L"theirs.txt", "theirs\r\n");
        ASSERT_TRUE(::CreateHardLinkW((folder / L"other.txt").c_str(),
                                      (folder / L"theirs.txt").c_str(), nullptr));
        std::atomic<bool> saved{false};
        bool madeMeanwhile = false;
        std::thread other([&] {
            while (!saved) {
                WIN32_FIND_DATAW found{};
                const HANDLE search = ::FindFirstFileW((folder / L"~trov*.tmp").c_str(), &found);
                if (search != INVALID_HANDLE_VALUE) {
                    ::FindClose(search);
                    // Fails where the save has given its file the name already.
                    madeMeanwhile = ::CreateHardLinkW((folder / L"log.txt").c_str(),
                                                      (folder / L"theirs.txt").c_str(), nullptr);
                    return;
                }
            }
        });
        const std::string outcome = Save(folder / L"log.txt", log);
        saved = true;
        other.join();
        EXPECT_EQ(outcome, "ok");
        if (!madeMeanwhile) {
            continue;
        }
        judged = true;
        for (const wchar_t* name : {L"log.txt", L"other.txt", L"theirs.txt"}) {
            EXPECT_TRUE(ReadBytes(folder / name) == log) << Utf8(name) << " is not the saved log";
        }
    }
    if (!judged) {
        GTEST_SKIP() << "every save named its file before the other program made the log";
    }
}

// While a log with a second name is written in place, the copy of its old content is hidden
// from the moment it holds anything to the moment it is removed; another program lists the
// folder all the while.
TEST(LogFileWin32Safety, CopyOfTheOldContentIsHiddenWhileItIsThere) {
    const TestFolder folder;
    Prepare(folder, Start::OldLogWithSecondName);
    const std::string old(16 << 20, 'o');
    std::size_t seen = 0;
    std::vector<std::wstring> visible;
    for (int save = 0; save < 10 && seen == 0; ++save) {
        WriteBytes(folder / L"log.txt", old);
        std::atomic<bool> saved{false};
        std::thread lister([&] {
            while (!saved) {
                WIN32_FIND_DATAW found{};
                const HANDLE search = ::FindFirstFileW((folder / L"~trov*.bak").c_str(), &found);
                if (search == INVALID_HANDLE_VALUE) {
                    continue;
                }
                do {
                    if (found.nFileSizeLow == 0 && found.nFileSizeHigh == 0) {
                        continue;  // only just made, its attributes perhaps not yet set
                    }
                    ++seen;
                    if ((found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) == 0) {
                        visible.push_back(found.cFileName);
                    }
                } while (::FindNextFileW(search, &found));
                ::FindClose(search);
            }
        });
        const std::string outcome = Save(folder / L"log.txt", kNew);
        saved = true;
        lister.join();
        ASSERT_EQ(outcome, "ok");
        EXPECT_EQ(ReadBytes(folder / L"other.txt"), kNew);
    }
    EXPECT_EQ(visible, std::vector<std::wstring>());
    if (seen == 0) {
        GTEST_SKIP() << "the copy was never seen: the saves were too fast to list";
    }
}

}  // namespace
}  // namespace trov::win32_test
