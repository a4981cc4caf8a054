// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FolderState.h"
#include "LogFileTestSupport.h"

namespace trov::logfile_test {

// A step that makes a folder ready; returns "" or why it cannot be done on this machine.
using Step = std::function<std::string(const std::string& folder)>;

// The steps in order, stopping at the first that cannot be done.
Step All(std::vector<Step> steps);

// A system setting (a file under /proc/sys) that a situation needs; set for the situation and
// put back afterwards.
struct SystemSetting {
    const char* file;
    const char* value;
};

// Sets the system settings and puts the old values back when it goes.
class SettingsForSituation {
public:
    explicit SettingsForSituation(const std::vector<SystemSetting>& settings);
    SettingsForSituation(const SettingsForSituation&) = delete;
    SettingsForSituation& operator=(const SettingsForSituation&) = delete;
    ~SettingsForSituation();
    // Why a setting could not be made; empty when all were.
    const std::string& Unmet() const { return unmet_; }

private:
    std::vector<std::pair<const char*, std::string>> saved_;
    std::string unmet_;
};

// The system's rules for shared folders (world-writable and sticky, like /tmp), at their
// strictest: no following another user's links, no opening another user's files or pipes.
inline const std::vector<SystemSetting> kProtectedSharedFolders = {
    {"/proc/sys/fs/protected_symlinks", "1"},
    {"/proc/sys/fs/protected_regular", "2"},
    {"/proc/sys/fs/protected_fifos", "2"},
};

// One way a save can meet a file system: a folder made ready by `prepare` (run as root where
// the tests run as root), the name saved to in it, the text, and the saving process's settings.
struct Situation {
    const char* name;
    // Mounts a file system as the folder, in a mount namespace of its own; empty for a plain
    // folder next to the test's other files.
    Step mount;
    Step prepare;
    std::string file;
    std::string bytes;
    ChildSettings saver;
    Ending expected;
    const char* description = "";  // the system's description in the create error
    std::vector<SystemSetting> settings = {};
};

// How a situation turned out, seen from a process that kept the folder's mounts.
struct SituationReport {
    std::string skipped;  // why the situation could not be set up; empty when it ran
    std::string path;     // the path saved to
    SaveOutcome outcome;
    FolderState before;
    FolderState after;
    std::uint64_t reachedInode = 0;  // the file the path reached before the save; 0: none
};

// Sets the situation up in `folder` (a new folder of that name), saves, and reports.
SituationReport RunSituation(const Situation& situation, const std::string& folder);

// Checks a report against what the situation expects: the new text under every name of the
// file reached and everything else as before, or the expected error and everything as before.
// Either way no hidden file is left.
void CheckSituation(const Situation& situation, const SituationReport& report);

// A check of a situation's report; CheckSituation by default.
using SituationCheck = std::function<void(const Situation&, const SituationReport&)>;

class SituationTable : public LogFileTest {
protected:
    // Runs every row, each in a folder of its own, and checks its report; rows that this
    // machine cannot set up are named in the skip message once all the others have been
    // checked.
    void RunTable(const std::vector<Situation>& situations,
                  const SituationCheck& check = CheckSituation);
};

// Mounts for situations.
Step Tmpfs(const char* options);
// A file system of `type` made in an image file of `megabytes` beside the folder and mounted
// through a loop device (`fuse`: the name of a FUSE program that mounts it instead).
Step Image(const char* type, int megabytes, const char* fuse = nullptr);

// Helpers for `prepare`; each returns "" or why it cannot be done here.
// An owner or group of kKeep leaves the one the file gets as it is.
inline constexpr uid_t kKeep = static_cast<uid_t>(-1);
std::string MakeFile(const std::string& path, const std::string& content, mode_t mode,
                     uid_t owner = kKeep, gid_t group = kKeep);
std::string SetAttribute(const std::string& path, const char* name, const std::string& value);
std::string FillSpace(const std::string& folder);
std::string FillInodes(const std::string& folder);
// Another file, bound.txt, mounted over log.txt, so that log.txt cannot be renamed over.
std::string MountOverTheLog(const std::string& folder);

// An access control list in the form the system keeps as an extended attribute.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
};
std::string AclValue(const std::vector<AclEntry>& entries);

inline constexpr std::uint16_t kAclUserObject = 0x01;
inline constexpr std::uint16_t kAclUser = 0x02;
inline constexpr std::uint16_t kAclGroupObject = 0x04;
inline constexpr std::uint16_t kAclMask = 0x10;
inline constexpr std::uint16_t kAclOther = 0x20;
inline constexpr std::uint32_t kAclNoId = 0xFFFFFFFF;

}  // namespace trov::logfile_test
