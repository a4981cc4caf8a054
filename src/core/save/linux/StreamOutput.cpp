// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Writing to a pipe or a device as it is (FileOutput.h bounds the time it may take).
#include "FileOutput.h"
#include "SavePrimitives.h"

namespace trov {

StepResult WriteStream(Target& target, std::string_view bytes) {
    if (const int error = WriteAll(target.file.Get(), bytes); error != 0) {
        return StepResult::WriteFailure(error);
    }
    return target.file.Close() ? StepResult::Ok() : StepResult::WriteFailure(errno);
}

}  // namespace trov
