// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Saving a log, the same decision on every system. Read it from WriteLogFile down: the numbered
// steps lead from the path the user chose to the new log in its place. Each system supplies only
// its primitives (SavePrimitives.h beside its sources; SaveStep.h lists them), which all report a
// StepResult with the system's own error code.
#include <trov/LogFile.h>

#include <chrono>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <trov/Errors.h>

#include "SavePrimitives.h"
#include "SaveStep.h"

namespace trov {
namespace {

// How long the path is opened again and again while its file is replaced or made under the
// save (another program saving it, say): a few seconds, as long as a save waits for its turn.
constexpr auto kReopenWait = std::chrono::seconds(3);
constexpr auto kReopenPause = std::chrono::milliseconds(1);

// Step 8: what killed saves of this file left is removed, as far as memory allows; the save
// itself is done by then, and stays done.
void RemoveWhatKilledSavesLeft(const Place& place) {
    try {
        RemoveLeftovers(place);
    } catch (const std::bad_alloc&) {
    }
}

// Step 3: a new log. The bytes go to a hidden file of this save's own, which gets the name only
// once it is complete and synced, and only where no file has it yet.
StepResult WriteNewFile(const std::string& path, std::string_view bytes) {
    const auto [found, place] = PlaceOfNewFile(path);
    if (found.Failed()) {
        return found;
    }
    NewFile file(place);
    if (StepResult made = file.Create(NewFileUse::NewLog, bytes.size()); made.Failed()) {
        return made;
    }
    if (StepResult written = file.Write(bytes); written.Failed()) {
        return written;
    }
    if (StepResult synced = file.Sync(); synced.Failed()) {
        return synced;
    }
    if (StepResult linked = file.LinkAs(place); linked.Failed()) {
        return linked;
    }
    RemoveWhatKilledSavesLeft(place);  // Step 8
    return StepResult::Ok();
}

// A failure that means the system does not allow this way here (a folder that takes no new
// file, an owner or attribute the new file cannot get, a name that cannot be renamed over),
// so that writing in place may still do: a refusal. Anything else stays what it is.
StepResult RefusalWhereClosed(StepResult result) {
    if (result.Failed() && IsClosedWay(result.error)) {
        return StepResult::Refusal(result.error);
    }
    return result;
}

// Step 6: an existing file with one name, replaced by a new file made like it. The old content
// is whole until the new one, complete and synced, takes its name.
StepResult ReplaceByNewFile(Target& target, const Place& place, std::string_view bytes) {
    NewFile file(place);
    if (StepResult made = file.Create(NewFileUse::Replacement, bytes.size()); made.Failed()) {
        return RefusalWhereClosed(made);  // 6.1 a hidden file of this save's own
    }
    if (StepResult written = file.Write(bytes); written.Failed()) {
        return written;  // 6.2 the content
    }
    if (StepResult taken = file.TakeOver(target); taken.Failed()) {
        return RefusalWhereClosed(taken);  // 6.3 the old file's owner, mode and attributes
    }
    if (StepResult synced = file.Sync(); synced.Failed()) {
        return synced;  // 6.4 on the disk before it takes the name
    }
    return RefusalWhereClosed(file.Replace(target, place));  // 6.5 the name
}

// Step 7: the file itself is written over. A copy of the old content is made and synced first;
// only a folder that takes no copy lets the writing go on without one. Should writing fail, the
// copy is put back; where even that fails, it stays and the error names it. The copy is never
// lost to a lack of memory: putting it back allocates nothing that can leave it unnamed.
StepResult WriteInPlace(Target& target, const Place* place, std::string_view bytes) {
    KeptCopy copy;
    if (StepResult kept = copy.Make(target, place); kept.Failed() && !kept.Refused()) {
        return kept;  // 7.1 no copy for want of resources: the old content stays untouched
    }
    StepResult written = WriteOver(target, bytes);  // 7.2 room, the bytes, synced
    if (!written.Failed()) {
        return written;
    }
    StepResult back = StepResult::WriteFailure(kNoMemoryError);
    try {
        back = copy.PutBack(target);
    } catch (const std::bad_alloc&) {
    }
    if (back.Failed()) {
        written.keptCopy = copy.KeepAndName();  // 7.3 the old content stays in the copy
    }
    return written;
}

// Steps 4 to 7 for a regular file that the path reached. Nothing (a refusal with the busy code)
// when the name leads elsewhere now, so that the path is opened again.
StepResult WriteExisting(const std::string& path, Target& target, std::string_view bytes) {
    SaverLock lock;
    const StepResult turn = lock.Take(target);
    if (turn.Failed() && !turn.Refused()) {
        return turn;  // Step 4: another save of the file that does not end in time, or no lock
    }
    const auto [looked, where] = FindPlace(path, target);
    if (looked.Failed()) {
        return looked;  // Step 5: where the file is named
    }
    if (where.found == Found::Elsewhere) {
        return StepResult::Refusal(kBusyError);
    }
    const bool here = where.found == Found::Here;
    StepResult saved = StepResult::Refusal(0);
    if (here && !target.MustStayTheSameFile()) {
        saved = ReplaceByNewFile(target, where.place, bytes);  // Step 6
    }
    if (saved.Refused()) {
        if (turn.Refused()) {
            return StepResult::CreateFailure(turn.error);  // writing in place needs its turn
        }
        saved = WriteInPlace(target, here ? &where.place : nullptr, bytes);  // Step 7
    }
    if (!saved.Failed() && here) {
        RemoveWhatKilledSavesLeft(where.place);  // Step 8
    }
    return saved;
}

// One opening of the path and what follows it (Steps 2 to 8). A refusal means that the name
// changed under the save, and the path is to be opened again; its code is the one to report
// should the name keep changing: the system's word where another program took a new log's name,
// busy where the file was replaced.
StepResult SaveOpened(const std::string& path, std::string_view bytes) {
    // Step 2: what the path names, opened as any program opening it for writing would.
    auto [opened, target] = OpenTarget(path);
    if (opened.Failed()) {
        return opened;
    }
    StepResult saved = StepResult::Refusal(kBusyError);
    switch (target.Kind()) {
        case TargetKind::Missing:  // Step 3
            saved = WriteNewFile(path, bytes);
            if (saved.kind == StepResult::Kind::CreateFailed && IsNameTaken(saved.error)) {
                return StepResult::Refusal(saved.error);
            }
            return saved;
        case TargetKind::Stream:  // a pipe or a device is written as it is
            return WriteStream(target, bytes);
        case TargetKind::Regular:  // Steps 4 to 8
            saved = WriteExisting(path, target, bytes);
            break;
    }
    if (saved.Failed() && !saved.Refused()) {
        DiscardCreated(target);  // a failed save leaves no file that it made
    }
    return saved;
}

// What runs out while saving ends the save with an error of its own, never with an exception:
// every step keeps the old log whole while it allocates, and the hidden files are removed by
// their owners' destructors.
StepResult SaveOpenedWithoutThrowing(const std::string& path, std::string_view bytes) {
    try {
        return SaveOpened(path, bytes);
    } catch (const std::exception&) {  // std::bad_alloc among them
        return StepResult::CreateFailure(kNoMemoryError);
    }
}

StepResult Save(const std::string& path, std::string_view bytes) {
    // Step 1: a path that no file can have is refused before anything is touched.
    if (path.find('\0') != std::string::npos) {
        return StepResult::CreateFailure(kInvalidPathError);
    }
    const SaveScope scope;
    const auto deadline = std::chrono::steady_clock::now() + kReopenWait;
    for (;;) {
        StepResult saved = SaveOpenedWithoutThrowing(path, bytes);
        if (!saved.Refused()) {
            return saved;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // The name kept changing under the save: the system's last word on it.
            return StepResult::CreateFailure(saved.error);
        }
        std::this_thread::sleep_for(kReopenPause);
    }
}

// The error's message. Where not even that has room left, the error still says what it is.
[[noreturn]] void ThrowCreateError(const std::string& path, long error) {
    std::string message;
    try {
        message = "Cannot create file \"" + AbsolutePath(path) + "\". " + DescribeError(error);
    } catch (const std::bad_alloc&) {
        message = "Out of memory";  // short enough to need no memory of its own
    }
    throw EFileCreateError(std::move(message));
}

[[noreturn]] void ThrowWriteError(const std::string& keptCopy) {
    std::string message;
    try {
        message = keptCopy.empty() ? "Stream write error"
                                   : "Stream write error. The old content is kept in \"" +
                                         AbsolutePath(keptCopy) + "\"";
    } catch (const std::bad_alloc&) {
        message = "Write error";  // short enough to need no memory of its own
    }
    throw EStreamWriteError(std::move(message));
}

}  // namespace

void WriteLogFile(const std::string& path, std::string_view bytes) {
    const StepResult result = Save(path, bytes);
    switch (result.kind) {
        case StepResult::Kind::Done:
            return;
        case StepResult::Kind::Refused:
        case StepResult::Kind::CreateFailed:
            ThrowCreateError(path, result.error);
        case StepResult::Kind::WriteFailed:
            ThrowWriteError(result.keptCopy);
    }
}

}  // namespace trov
