// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Opening what the path names, finding where it is named, and the texts of the create error.
#include <algorithm>
#include <utility>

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
Place SplitPlace(const std::wstring& path) {
    Place place;
    place.folder = FolderOf(path);
    place.name = path.substr(place.folder.size());
    return place;
}

// What FindPlace saw: the place goes with Here alone.
Step<FoundPlace> Seen(Found found, Place place = Place()) {
    return Step<FoundPlace>::Ok(FoundPlace{found, std::move(place)});
}

// Whether the name at `path` leads to the open file `info` describes: Here, Elsewhere (another
// file or none), or Unknown where the system lets nobody look at the name. Any other failure
// (a lack of handles or memory, say) ends the save rather than lead it to write in place
// without a copy.
Step<Found> WhatIsAt(const std::wstring& path, const BY_HANDLE_FILE_INFORMATION& info) {
    // Reading attributes only, which the target's open without sharing does not stand against.
    const Win32Handle named(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION there{};
    if (named.IsOpen() && ::GetFileInformationByHandle(named.Get(), &there)) {
        return Step<Found>::Ok(SameFile(there, info) ? Found::Here : Found::Elsewhere);
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return Step<Found>::Ok(Found::Elsewhere);
    }
    if (IsClosedWay(static_cast<long>(error))) {
        return Step<Found>::Ok(Found::Unknown);
    }
    return Step<Found>::Failure(StepResult::CreateFailure(error));
}

}  // namespace

TargetKind Target::Kind() const {
    if (!file.IsOpen()) {
        return TargetKind::Missing;
    }
    return type == FILE_TYPE_DISK ? TargetKind::Regular : TargetKind::Stream;
}

Step<Target> OpenTarget(const std::string& path) {
    using Opened = Step<Target>;
    Target target;
    if (!WideFromUtf8(path, target.path)) {
        return Opened::Failure(StepResult::CreateFailure(ERROR_NO_UNICODE_TRANSLATION));
    }
    if (const DWORD error = OpenForSaving(target.path, target.file); error != 0) {
        // A path that names nothing yet: the target stays not open, with its path.
        return error == ERROR_FILE_NOT_FOUND ? Opened::Ok(std::move(target))
                                             : Opened::Failure(StepResult::CreateFailure(error));
    }
    target.type = ::GetFileType(target.file.Get());
    if (target.type != FILE_TYPE_DISK) {
        return Opened::Ok(std::move(target));  // a device or a pipe
    }
    if (!::GetFileInformationByHandle(target.file.Get(), &target.info)) {
        return Opened::Failure(StepResult::CreateFailure(::GetLastError()));
    }
    if ((target.info.dwFileAttributes & kRefusedAttributes) != 0) {
        return Opened::Failure(StepResult::CreateFailure(ERROR_ACCESS_DENIED));
    }
    return Opened::Ok(std::move(target));
}

Step<Place> PlaceOfNewFile(const std::string& path) {
    std::wstring wide;
    if (!WideFromUtf8(path, wide)) {
        return Step<Place>::Failure(StepResult::CreateFailure(ERROR_NO_UNICODE_TRANSLATION));
    }
    Place place = SplitPlace(FullPathOf(wide));
    return place.name.empty() ? Step<Place>::Failure(StepResult::CreateFailure(ERROR_INVALID_NAME))
                              : Step<Place>::Ok(std::move(place));
}

// The name is the one the system reaches the open file by; where it cannot tell, the path made
// absolute, checked to lead to the same file.
Step<FoundPlace> FindPlace(const std::string&, Target& target) {
    const std::wstring final = FinalPathOf(target.file.Get());
    Place place = SplitPlace(final.empty() ? FullPathOf(target.path) : final);
    if (place.name.empty()) {
        return Seen(Found::Unknown);
    }
    const auto [looked, found] = WhatIsAt(place.Path(), target.info);
    if (looked.Failed()) {
        return Step<FoundPlace>::Failure(looked);
    }
    return found == Found::Here ? Seen(Found::Here, std::move(place)) : Seen(found);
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
