// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <utility>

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

// How a step that opens or finds something ended, with what it found: the value holds something
// only where the step was done, and is empty otherwise.
template <typename T>
struct [[nodiscard]] Step {
    StepResult result;
    T value;

    static Step Ok(T value) { return Step{StepResult::Ok(), std::move(value)}; }
    static Step Failure(StepResult result) {
        Step step;
        step.result = std::move(result);
        return step;
    }
};

// What a new file beside the target is for: a log of its own, made as any new file is, or the
// replacement of an existing one, which takes over its owner, mode and attributes.
enum class NewFileUse { NewLog, Replacement };

// What each system supplies to the skeleton is declared once, in SavePrimitives.h.

}  // namespace trov
