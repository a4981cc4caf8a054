// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace trov {

// How one step of saving ended. Every step of the writer reports this way; WriteLogFile turns
// the first failure into one of the two public errors, in one place.
struct [[nodiscard]] StepResult {
    enum class Kind {
        Done,          // the step did all it set out to do
        Refused,       // the system does not allow this way here; nothing was changed
        CreateFailed,  // the file could not be opened or made: the create error
        WriteFailed,   // the content could not be written or kept: the write error
    };

    Kind kind = Kind::Done;
    int error = 0;         // the errno of the system call that failed
    std::string keptCopy;  // where the old content stays when it could not be put back

    static StepResult Ok() { return {}; }
    static StepResult Refusal(int error) { return {Kind::Refused, error, {}}; }
    static StepResult CreateFailure(int error) { return {Kind::CreateFailed, error, {}}; }
    static StepResult WriteFailure(int error) { return {Kind::WriteFailed, error, {}}; }

    bool Failed() const { return kind != Kind::Done; }
};

}  // namespace trov
