// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace trov {

// How one step of saving ended. Every step of the writer, on every system, reports this way;
// the skeleton (LogFile.cpp) turns the first failure into one of the two public errors, in one
// place.
struct [[nodiscard]] StepResult {
    enum class Kind {
        Done,          // the step did all it set out to do
        Refused,       // the system does not allow this way here; nothing was changed
        CreateFailed,  // the file could not be opened or made: the create error
        WriteFailed,   // the content could not be written or kept: the write error
    };

    Kind kind = Kind::Done;
    long error = 0;        // the system's own code of the call that failed (errno, GetLastError)
    std::string keptCopy;  // where the old content stays when it could not be put back

    static StepResult Ok() { return {}; }
    static StepResult Refusal(long error) { return {Kind::Refused, error, {}}; }
    static StepResult CreateFailure(long error) { return {Kind::CreateFailed, error, {}}; }
    static StepResult WriteFailure(long error) { return {Kind::WriteFailed, error, {}}; }

    bool Failed() const { return kind != Kind::Done; }
    bool Refused() const { return kind == Kind::Refused; }
};

// What a new file beside the target is for: a log of its own, made as any new file is, or the
// replacement of an existing one, which takes over its owner, mode and attributes.
enum class NewFileUse { NewLog, Replacement };

// What each system supplies to the skeleton, in its SavePrimitives.h (save/posix, save/win32).
// Every function and member reports a StepResult with the system's own error code; none throws.
//
//   SaveScope                 held for the whole save (POSIX: the signals that writing raises)
//   Target, TargetKind        what the path names, opened as for writing: Missing, Stream,
//                             Regular; target.MustStayTheSameFile(): several names, or a name
//                             that is an open descriptor
//   OpenTarget(path, target)  step 2; a file in use by another save is waited for where the
//                             system has no other lock (Windows)
//   WriteStream(target, b)    a pipe or device, written as it is within kStreamWriteLimit
//   SaverLock::Take(target)   the lock that only the program's saves share
//   Place, FindPlace(...)     the folder and the name that lead to the open file
//   NewFile                   a hidden file of this save's own beside the target: Create,
//                             Write, TakeOver (the target's owner, mode, attributes), Sync,
//                             LinkAs (a name nobody has), Replace (over the target)
//   KeptCopy                  the old content beside an in-place target: Make (synced), PutBack
//   WriteOver(target, b)      in place: room made sure of, the bytes, the file synced
//   DiscardCreated(target)    a file that opening the target made, removed after a failure
//   RemoveLeftovers(place)    hidden files of killed saves of this target, the user's own
//   IsNameTaken, IsClosedWay  how the system says "the name exists" and "not this way here"
//   AbsolutePath, DescribeError, kInvalidPathError, kBusyError   for the create error

}  // namespace trov
