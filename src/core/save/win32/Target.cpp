// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Opening what the path names, finding where it is named, and the texts of the create error.
#include <algorithm>

#include "OpenFile.h"
#include "SavePrimitives.h"
#include "Win32Path.h"
#include "Win32Text.h"

namespace trov {
namespace {

// A read-only, hidden or system file is refused, as creating over it always was; checked
// here too because the open is not refused everywhere (an administrator under wine).
constexpr DWORD kRefusedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The place of the file at `path` (absolute, as the system gives it).
void SplitPlace(const std::wstring& path, Place& place) {
    place.folder = FolderOf(path);
    place.name = path.substr(place.folder.size());
}

// Whether the name at `path` leads to the open file `info` describes: Here, Elsewhere (another
// file or none), or Unknown where the system lets nobody look at the name. Any other failure
// (a lack of handles or memory, say) ends the save rather than lead it to write in place
// without a copy.
StepResult WhatIsAt(const std::wstring& path, const BY_HANDLE_FILE_INFORMATION& info,
                    Found& found) {
    // Reading attributes only, which the target's open without sharing does not stand against.
    const Win32Handle named(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION there{};
    if (named.IsOpen() && ::GetFileInformationByHandle(named.Get(), &there)) {
        found = SameFile(there, info) ? Found::Here : Found::Elsewhere;
        return StepResult::Ok();
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        found = Found::Elsewhere;
    } else if (IsClosedWay(static_cast<long>(error))) {
        found = Found::Unknown;
    } else {
        return StepResult::CreateFailure(error);
    }
    return StepResult::Ok();
}

}  // namespace

TargetKind Target::Kind() const {
    if (!file.IsOpen()) {
        return TargetKind::Missing;
    }
    return type == FILE_TYPE_DISK ? TargetKind::Regular : TargetKind::Stream;
}

StepResult OpenTarget(const std::string& path, Target& target) {
    if (!WideFromUtf8(path, target.path)) {
        return StepResult::CreateFailure(ERROR_NO_UNICODE_TRANSLATION);
    }
    if (const DWORD error = OpenForSaving(target.path, target.file); error != 0) {
        return error == ERROR_FILE_NOT_FOUND ? StepResult::Ok() : StepResult::CreateFailure(error);
    }
    target.type = ::GetFileType(target.file.Get());
    if (target.type != FILE_TYPE_DISK) {
        return StepResult::Ok();  // a device or a pipe
    }
    if (!::GetFileInformationByHandle(target.file.Get(), &target.info)) {
        return StepResult::CreateFailure(::GetLastError());
    }
    if ((target.info.dwFileAttributes & kRefusedAttributes) != 0) {
        return StepResult::CreateFailure(ERROR_ACCESS_DENIED);
    }
    return StepResult::Ok();
}

StepResult PlaceOfNewFile(const std::string& path, Place& place) {
    std::wstring wide;
    if (!WideFromUtf8(path, wide)) {
        return StepResult::CreateFailure(ERROR_NO_UNICODE_TRANSLATION);
    }
    SplitPlace(FullPathOf(wide), place);
    return place.name.empty() ? StepResult::CreateFailure(ERROR_INVALID_NAME) : StepResult::Ok();
}

// The name is the one the system reaches the open file by; where it cannot tell, the path made
// absolute, checked to lead to the same file.
StepResult FindPlace(const std::string&, Target& target, Place& place, Found& found) {
    const std::wstring final = FinalPathOf(target.file.Get());
    SplitPlace(final.empty() ? FullPathOf(target.path) : final, place);
    if (place.name.empty()) {
        found = Found::Unknown;
        return StepResult::Ok();
    }
    return WhatIsAt(place.Path(), target.info, found);
}

void RemoveLeftovers(const Place& place) {
    RemoveHiddenFilesLeftBehind(place.folder);
}

bool IsNameTaken(long error) {
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// What the system says where it does not allow a way here (a folder that takes no new file, a
// target that cannot be removed or replaced, a file system without the call), as opposed to a
// full disk or an I/O error.
bool IsClosedWay(long error) {
    static constexpr long kClosed[] = {ERROR_ACCESS_DENIED, ERROR_UNABLE_TO_REMOVE_REPLACED,
                                       ERROR_NOT_SUPPORTED, ERROR_INVALID_FUNCTION,
                                       ERROR_PRIVILEGE_NOT_HELD};
    return std::find(std::begin(kClosed), std::end(kClosed), error) != std::end(kClosed);
}

// The path as the user sees it in a message: made absolute by the system. A NUL byte, which no
// file name can hold, shows as "?"; text that is not UTF-8 is shown as it came.
std::string AbsolutePath(std::string path) {
    std::replace(path.begin(), path.end(), '\0', '?');
    std::wstring wide;
    if (!WideFromUtf8(path, wide)) {
        return path;
    }
    return Utf8FromWide(FullPathOf(wide));
}

std::string DescribeError(long error) {
    return DescribeSystemError(static_cast<DWORD>(error));
}

// Opening the target makes no file on Windows (a new log is always a new file first): nothing
// to remove.
void DiscardCreated(Target&) {}

}  // namespace trov
