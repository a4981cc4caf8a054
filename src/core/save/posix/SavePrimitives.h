// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The POSIX primitives of saving, for the skeleton in ../LogFile.cpp. Each reports a StepResult
// with the errno of the call that failed.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "FileDescriptor.h"
#include "FileLocation.h"
#include "HiddenFile.h"
#include "SaveStep.h"

namespace trov {

inline constexpr long kInvalidPathError = EINVAL;
inline constexpr long kBusyError = EAGAIN;

// For the whole save: the signals that writing raises (SIGPIPE for a reader that has gone,
// SIGXFSZ for the file size limit) are held back in the saving thread, and those that the save
// raised are taken back before it returns, so that they end neither the process nor reach a
// handler. The limit itself is checked before every write, so that a program whose other
// threads let SIGXFSZ through is not ended by it either.
class SaveScope {
public:
    SaveScope();
    SaveScope(const SaveScope&) = delete;
    SaveScope& operator=(const SaveScope&) = delete;
    ~SaveScope();

private:
    sigset_t held_;
    sigset_t saved_;
    sigset_t pendingBefore_;
};

enum class TargetKind { Missing, Stream, Regular };

// What the path names, opened for writing as any program would open it, without truncating.
struct Target {
    FileDescriptor file;  // not open when the path names nothing yet
    struct stat info {};
    bool lastPartIsLink = false;
    bool namesDescriptor = false;  // reached through an open descriptor's link in /proc
    bool created = false;          // made by the opening, through a link that led nowhere

    TargetKind Kind() const;
    // Several names, which must all show the new content, or the file behind a descriptor.
    bool MustStayTheSameFile() const { return info.st_nlink > 1 || namesDescriptor; }
};

StepResult OpenTarget(const std::string& path, Target& target);
StepResult WriteStream(Target& target, std::string_view bytes);
void DiscardCreated(Target& target);

// The lock that saves of one file take turns with: a byte, chosen by the file's identity, of a
// lock file in a folder that only the saving user may reach ($XDG_RUNTIME_DIR, else
// /tmp/trov-<uid>), locked by open file description. Whoever may only read the log cannot hold
// it. Where no such folder or lock can be had, the save goes on without one.
class SaverLock {
public:
    StepResult Take(const Target& target);

private:
    FileDescriptor file_;
};

using Place = Location;
enum class Found { Here, Elsewhere, Unknown };

StepResult PlaceOfNewFile(const std::string& path, Place& place);
// Where the open target is named now: Here (`place` filled), Elsewhere (the name leads to
// another file or none: replaced meanwhile), or Unknown (a link, and no /proc to ask). A lack of
// resources on the way is a failure, never Unknown.
StepResult FindPlace(const std::string& path, Target& target, Place& place, Found& found);

// A new hidden file of this save's own beside the target.
class NewFile {
public:
    explicit NewFile(const Place& place);
    StepResult Create(NewFileUse use, std::size_t size);
    StepResult Write(std::string_view bytes);
    StepResult TakeOver(const Target& target);
    StepResult Sync();
    StepResult LinkAs(const Place& place);
    StepResult Replace(const Target& target, const Place& place);

private:
    const Place& place_;
    HiddenFile file_;
};

// A synced copy of an in-place target's old content, under a hidden name of this save's own.
class KeptCopy {
public:
    // Refused (nothing made, nothing touched) where the place is unknown or its folder takes no
    // new file; any other failure ends the save.
    StepResult Make(const Target& target, const Place* place);
    StepResult PutBack(const Target& target);
    std::string KeepAndName();

private:
    StepResult CopyFrom(int reader, const Place& place);

    std::unique_ptr<HiddenFile> file_;
    std::string folderPath_;
    off_t size_ = 0;
};

// Writes the bytes over the target's content: room made sure of first, synced after.
StepResult WriteOver(Target& target, std::string_view bytes);

void RemoveLeftovers(const Place& place);

bool IsNameTaken(long error);
bool IsClosedWay(long error);
std::string AbsolutePath(std::string path);
std::string DescribeError(long error);

}  // namespace trov
