// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// A new file beside the target, which becomes a new log or replaces the old one.
#include "FileAttributes.h"
#include "FileOutput.h"
#include "SavePrimitives.h"

namespace trov {

// A new log is made as any new file (the umask and the folder's default ACL apply); the
// replacement of an existing one is the user's alone until it has taken over the old one's
// owner, mode and attributes.
StepResult NewFile::Create(NewFileUse use, std::size_t size) {
    if (use == NewFileUse::Replacement && state_.place.appendOnly) {
        return StepResult::Refusal(EPERM);  // a hidden name there could never be removed
    }
    if (StepResult allowed = CheckSizeLimit(size); allowed.Failed()) {
        return allowed;
    }
    return state_.file.Create(use == NewFileUse::NewLog ? 0666 : 0600);
}

StepResult NewFile::Write(std::string_view bytes) {
    const int error = WriteAll(state_.file.Get(), bytes);
    return error == 0 ? StepResult::Ok() : StepResult::WriteFailure(error);
}

StepResult NewFile::TakeOver(const Target& target) {
    return CarryOverAttributes(target.file.Get(), target.info, state_.file.Get());
}

StepResult NewFile::Sync() {
    return Synced(state_.file.Get());
}

StepResult NewFile::LinkAs(const Place& place) {
    if (StepResult linked = state_.file.LinkAs(place.name); linked.Failed()) {
        return linked;
    }
    SyncFolder(place);
    return StepResult::Ok();
}

StepResult NewFile::Replace(Target&, const Place& place) {
    if (StepResult renamed = state_.file.RenameOver(place.name); renamed.Failed()) {
        return renamed;
    }
    SyncFolder(place);
    return StepResult::Ok();
}

}  // namespace trov
