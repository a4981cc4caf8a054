// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Writing the target in place, and the copy of its old content kept meanwhile.
#include <utility>
#include <vector>

#include "SavePrimitives.h"
#include "Win32Path.h"
#include "Win32Text.h"

namespace trov {
namespace {

constexpr DWORD kCopyChunk = 1 << 16;

std::uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

// Sets the file's end at `size`; the next write goes to its start. 0 or the system's code.
DWORD SetSizeAndRewind(HANDLE file, std::uint64_t size) {
    if (const DWORD error = MoveTo(file, size); error != 0) {
        return error;
    }
    return ::SetEndOfFile(file) ? MoveTo(file, 0) : ::GetLastError();
}

// Copies the whole content of `from` into `to`, both from their start, and cuts `to` after it.
// 0 or the system's code.
DWORD CopyContent(HANDLE from, HANDLE to) {
    DWORD error = MoveTo(from, 0);
    if (error == 0) {
        error = MoveTo(to, 0);
    }
    if (error != 0) {
        return error;
    }
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(from, buffer.data(), kCopyChunk, &read, nullptr)) {
            return ::GetLastError();
        }
        if (read == 0) {
            return ::SetEndOfFile(to) ? 0 : ::GetLastError();
        }
        if (const DWORD failed = WriteAllTo(to, {buffer.data(), read}); failed != 0) {
            return failed;
        }
    }
}

}  // namespace

StepResult KeptCopy::Make(const Target& target, const Place* place) {
    state_.size = SizeOf(target.info);
    if (place == nullptr) {
        return StepResult::Refusal(ERROR_ACCESS_DENIED);
    }
    if (state_.size == 0) {
        return StepResult::Ok();  // nothing to keep: putting back is cutting to nothing
    }
    auto copy = std::make_unique<HiddenFile>(place->folder, kOldContent);
    if (StepResult made = copy->Create(); made.Failed()) {
        return IsClosedWay(made.error) ? StepResult::Refusal(made.error)
                                       : StepResult::WriteFailure(made.error);
    }
    if (const DWORD error = CopyContent(target.file.Get(), copy->Get()); error != 0) {
        return StepResult::WriteFailure(error);
    }
    if (StepResult flushed = Flushed(copy->Get()); flushed.Failed()) {
        return flushed;
    }
    // The path the write error would name, made now: once writing has failed, nothing may need
    // memory that has run out.
    state_.shownPath = Utf8FromWide(DisplayPath(copy->Path()));
    state_.file = std::move(copy);
    return StepResult::Ok();
}

StepResult KeptCopy::PutBack(Target& target) {
    const HANDLE file = target.file.Get();
    DWORD error = 0;
    if (state_.file != nullptr) {
        error = CopyContent(state_.file->Get(), file);
    } else if (state_.size != 0) {
        error = ERROR_FILE_NOT_FOUND;  // no copy was made
    } else {
        error = SetSizeAndRewind(file, 0);
    }
    return error == 0 ? Flushed(file) : StepResult::WriteFailure(error);
}

std::string KeptCopy::KeepAndName() {
    if (state_.file == nullptr) {
        return "";
    }
    state_.file->Keep();
    return std::move(state_.shownPath);
}

// The file first grows to the new size where that is larger, so that a full disk is found
// before the old content is touched.
StepResult WriteOver(Target& target, std::string_view bytes) {
    const HANDLE file = target.file.Get();
    const std::uint64_t oldSize = SizeOf(target.info);
    if (bytes.size() > oldSize) {
        if (const DWORD error = SetSizeAndRewind(file, bytes.size()); error != 0) {
            SetSizeAndRewind(file, oldSize);
            return StepResult::WriteFailure(error);  // the content is untouched
        }
    }
    DWORD error = MoveTo(file, 0);
    if (error == 0) {
        error = WriteAllTo(file, bytes);
    }
    if (error == 0) {
        error = SetSizeAndRewind(file, bytes.size());
    }
    return error == 0 ? Flushed(file) : StepResult::WriteFailure(error);
}

}  // namespace trov
