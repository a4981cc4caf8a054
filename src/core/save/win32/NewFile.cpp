// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// The new file beside the target, which takes the target's name once it is complete.
#include "OpenFile.h"
#include "SavePrimitives.h"
#include "Win32Path.h"
#include "Win32Text.h"

namespace trov {
namespace {

// The attributes a replacement takes over from the file it replaces. Read-only, hidden and
// system files are never replaced (OpenTarget refuses them).
constexpr DWORD kCarriedAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_TEMPORARY;

StepResult Checked(DWORD error, StepResult (*failure)(long)) {
    return error == 0 ? StepResult::Ok() : failure(error);
}

// After a failed ReplaceFileW: where the old file went to the backup name and the target name is
// free, the old file gets its name back. Where that fails too, the failure is the write error
// that names the backup, which then holds the old content.
StepResult Restored(StepResult failure, const std::wstring& target, const std::wstring& backup) {
    if (::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES &&
        ::GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES &&
        !::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        failure.kind = StepResult::Kind::WriteFailed;
        failure.keptCopy = Utf8FromWide(DisplayPath(backup));
    }
    return failure;
}

// Swaps the closed file `replacement` in for `target`; another program that opens the target
// meanwhile is waited for. The failure of ReplaceFileW as it is, except that one for a file
// that stayed in use is the create error as for any file in use.
StepResult SwapIn(const std::wstring& replacement, const std::wstring& target,
                  const std::wstring& folder) {
    const std::wstring backup = folder + NewHiddenName(kOldContent);
    const DWORD error = WhileInUse([&] {
        if (::ReplaceFileW(target.c_str(), replacement.c_str(), backup.c_str(), 0, nullptr,
                           nullptr)) {
            return DWORD{0};
        }
        const DWORD failed = ::GetLastError();
        // No file at the name, while this save's new file is there: another save that swaps its
        // own in has moved the old file away and not yet put its new one at the name. Waited for
        // as for a file in use.
        if (failed == ERROR_FILE_NOT_FOUND &&
            ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES &&
            ::GetFileAttributesW(replacement.c_str()) != INVALID_FILE_ATTRIBUTES) {
            return DWORD{ERROR_SHARING_VIOLATION};
        }
        return failed;
    });
    if (error == 0) {
        ::DeleteFileW(backup.c_str());
        return StepResult::Ok();
    }
    return Restored(error == ERROR_SHARING_VIOLATION ? StepResult::CreateFailure(error)
                                                     : StepResult::WriteFailure(error),
                    target, backup);
}

// Opens the target again after the system refused to replace it, so that it can be written in
// place: the same file, or the save ends with the create error.
StepResult Reopen(Target& target, const std::wstring& path) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (const DWORD error = OpenForSaving(path, target.file); error != 0) {
        return StepResult::CreateFailure(error);
    }
    if (!::GetFileInformationByHandle(target.file.Get(), &info)) {
        return StepResult::CreateFailure(::GetLastError());
    }
    return SameFile(info, target.info) ? StepResult::Ok() : StepResult::CreateFailure(kBusyError);
}

}  // namespace

StepResult NewFile::Create(NewFileUse, std::size_t) {
    return state_.file.Create();
}

StepResult NewFile::Write(std::string_view bytes) {
    return Checked(WriteAllTo(state_.file.Get(), bytes), StepResult::WriteFailure);
}

StepResult NewFile::TakeOver(const Target& target) {
    const DWORD attributes = target.info.dwFileAttributes & kCarriedAttributes;
    return Checked(state_.file.SetAttributes(attributes), StepResult::CreateFailure);
}

StepResult NewFile::Sync() {
    return Flushed(state_.file.Get());
}

// Visible first, so that no other save takes it for one that a killed save left; then closed,
// as the system moves only a file that nobody has open without sharing.
StepResult NewFile::LinkAs(const Place& place) {
    if (StepResult shown = Checked(state_.file.SetAttributes(0), StepResult::WriteFailure);
        shown.Failed()) {
        return shown;
    }
    if (StepResult closed = Checked(state_.file.Close(), StepResult::WriteFailure);
        closed.Failed()) {
        return closed;
    }
    if (!::MoveFileExW(state_.file.Path().c_str(), place.Path().c_str(), MOVEFILE_WRITE_THROUGH)) {
        return StepResult::CreateFailure(::GetLastError());
    }
    state_.file.Keep();
    return StepResult::Ok();
}

// ReplaceFileW opens both files itself, so both are closed first.
StepResult NewFile::Replace(Target& target, const Place& place) {
    if (StepResult closed = Checked(state_.file.Close(), StepResult::WriteFailure);
        closed.Failed()) {
        return closed;
    }
    target.file.Close();
    const StepResult swapped = SwapIn(state_.file.Path(), place.Path(), place.folder);
    if (!swapped.Failed()) {
        state_.file.Keep();
    } else if (swapped.keptCopy.empty() && IsClosedWay(swapped.error)) {
        // Refused: the skeleton writes in place, which needs the target open again.
        if (StepResult reopened = Reopen(target, place.Path()); reopened.Failed()) {
            return reopened;
        }
    }
    return swapped;
}

}  // namespace trov
