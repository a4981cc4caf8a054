// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

namespace trov {

// Keeps the floating-point control words of the code around it: on leaving the scope the
// pending exception flags are cleared and the control words in force at its start are loaded
// again, whatever the scope (or a library it called) did in between. Wrap calls into libraries
// that may change the x87 precision or the SSE rounding (file dialogs, desktop services) in one.
//
//     {
//         const trov::SavedFloatControl keep;
//         CallLibraryThatMayLoadItsOwnControlWord();
//     }  // the control words of before the block are in force again
class SavedFloatControl {
public:
    SavedFloatControl();
    ~SavedFloatControl();
    SavedFloatControl(const SavedFloatControl&) = delete;
    SavedFloatControl& operator=(const SavedFloatControl&) = delete;

private:
    std::uint16_t savedX87Control_;
    std::uint32_t savedSseControl_;
};

}  // namespace trov
