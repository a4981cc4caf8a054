// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The Linux side of saving: the types that the primitives of ../SavePrimitives.h work on. Every
// primitive reports the errno of the call that failed.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "FileDescriptor.h"
#include "HiddenFile.h"
#include "Place.h"
#include "SaveStep.h"
#include "Turn.h"

namespace trov {

inline constexpr long kInvalidPathError = EINVAL;
inline constexpr long kBusyError = EAGAIN;
inline constexpr long kNoMemoryError = ENOMEM;

// Whether a failure was for want of descriptors or memory: an error of the save, never a reason
// to take another way (no lock, no look at the path's links).
inline bool LackOfResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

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

// The lock that saves of one file take turns with: the turn (Turn.h) of the file's identity.
// Whoever may only read the log cannot hold it; where no folder of the user's own can hold it,
// Take refuses (kNoTurnsError), and only a save that needs no turns goes on.
class SaverLock {
public:
    StepResult Take(const Target& target) { return turn_.Take(target.info, true); }

private:
    Turn turn_;
};

// A new file's state: the hidden file, beside the place's name.
struct NewFileState {
    explicit NewFileState(const Place& where)
        : place(where), file(where.folder.Get(), where.name, kNewContent) {}
    const Place& place;
    HiddenFile file;
};

// A kept copy's state: the copy under its hidden name, where one was made, and the paths it is
// left under when a message names it (with kKeptMark, or without where it cannot be renamed).
struct KeptCopyState {
    StepResult CopyFrom(int reader, const Place& place);

    std::unique_ptr<HiddenFile> file;
    std::string namedPath;
    std::string keptName;
    std::string keptPath;
    off_t size = 0;
};

}  // namespace trov
