// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace trov::logfile_test {

// How the save program (trov_save_once) is started: under strace with these options (none: not
// traced), as the unprivileged account or as the test's own user, and with a file size limit at
// which SIGXFSZ keeps its default action (which ends the process).
struct ProgramRun {
    std::vector<std::string> strace;
    bool unprivileged = false;
    std::optional<rlim_t> fileSizeLimit;
};

// Why the save program cannot be run as `run` says here (no strace, tracing not allowed, run
// under an emulator); empty when it can.
std::string SaveProgramUnavailable(const ProgramRun& run);

// How the program ended.
struct ProgramEnding {
    bool exited = false;  // ended by exit, with `code`; otherwise by the signal `signal`
    int code = -1;
    int signal = 0;
    std::string message;  // what it wrote: the error's message
    std::string trace;    // everything strace wrote

    bool Killed(int by) const { return !exited && signal == by; }
};
std::ostream& operator<<(std::ostream& out, const ProgramEnding& ending);

// One run of the program saving the content of `textFile` to `path`, in a process group of its
// own. The trace comes through a pipe, so the test can wait for a line of it (a stop, say).
class SaveProgram {
public:
    SaveProgram(const ProgramRun& run, const std::string& path, const std::string& textFile);
    SaveProgram(const SaveProgram&) = delete;
    SaveProgram& operator=(const SaveProgram&) = delete;
    ~SaveProgram();

    // Reads the trace until a line holding `text` (true) or the trace's end (false).
    bool ReadUntil(std::string_view text);
    // Lets a stopped program go on.
    void Continue() const;
    // Reads the rest of the trace and waits for the program's end.
    ProgramEnding Finish();

private:
    pid_t group_ = -1;
    int trace_ = -1;
    int output_ = -1;
    std::string read_;        // the trace so far
    std::size_t looked_ = 0;  // where ReadUntil looks next
};

// Runs the program to its end.
ProgramEnding RunSaveProgram(const ProgramRun& run, const std::string& path,
                             const std::string& textFile);

}  // namespace trov::logfile_test
