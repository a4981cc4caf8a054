// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "SaveProgram.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "LogFileTestSupport.h"

namespace trov::logfile_test {
namespace {

#ifdef TROV_SAVE_ONCE
constexpr const char* kProgram = TROV_SAVE_ONCE;
#else
constexpr const char* kProgram = "";
#endif

// In the new process: takes on the run's settings and becomes `command`; never returns.
[[noreturn]] void BecomeCommand(const ProgramRun& run, std::vector<std::string> command, int input,
                                int output, int trace) {
    ::setpgid(0, 0);
    ::dup2(input, 0);
    ::dup2(output, 1);
    ::dup2(trace, 2);
    ::close_range(3, ~0U, 0);
    // A leak checker cannot work under a tracer; the save's own tests check for leaks.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // The groups go first and the user last, because a process that has given up root may no
    // longer change its groups. Exit code 126 keeps the save from running as root after a failed
    // step.
    if (run.unprivileged && IsRoot() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 ||
         ::setuid(kUnprivilegedUser) != 0)) {
        ::_exit(126);
    }
    // An ignored SIGXFSZ would stay ignored across exec, so its default action is set again here.
    // The limit binds regular files, not the pipes that carry the trace and the message.
    if (run.fileSizeLimit) {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{*run.fileSizeLimit, *run.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!run.strace.empty()) {
        command.insert(command.begin(), run.strace.begin(), run.strace.end());
        command.insert(command.begin(), "strace");
    }
    // The pointers lead into the strings of `command`, which must not change from here until exec;
    // the null pointer ends the list.
    std::vector<char*> arguments;
    for (std::string& argument : command) {
        arguments.push_back(argument.data());
    }
    arguments.push_back(nullptr);
    ::execvp(arguments[0], arguments.data());
    ::_exit(127);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ProgramEnding& ending) {
    if (ending.exited) {
        out << "exit code " << ending.code;
    } else {
        out << "killed by signal " << ending.signal << " (" << ::strsignal(ending.signal) << ")";
    }
    return out << (ending.message.empty() ? "" : ": ") << ending.message;
}

std::string SaveProgramUnavailable(const ProgramRun& run) {
#ifdef TROV_EMULATED
    return "run natively: an emulator stands between the test and the kernel";
#endif
    if (std::string(kProgram).empty()) {
        return "the save program is not built here";
    }
    if (run.unprivileged && !IsRoot()) {
        return "running the save as another user needs root";
    }
    if (run.strace.empty()) {
        return "";
    }
    // Traces a program that does nothing, as the save would be traced.
    ProgramRun probe = run;
    // With an empty path the program gets no arguments and returns 3, which strace passes on as
    // its own exit code, so 3 means that tracing worked. A missing strace gives 127 instead, and a
    // failed change of user 126.
    probe.strace = {"-qq", "-e", "trace=none"};
    const ProgramEnding ending = RunSaveProgram(probe, "", "/dev/null");
    return ending.exited && ending.code == 3
               ? ""
               : "strace cannot trace the save here (" + ending.trace + ")";
}

SaveProgram::SaveProgram(const ProgramRun& run, const std::string& path,
                         const std::string& textFile) {
    int trace[2] = {-1, -1};
    int output[2] = {-1, -1};
    const int input = ::open(textFile.c_str(), O_RDONLY | O_CLOEXEC);
    // After a failure here group_ and trace_ stay -1, so ReadUntil returns false and Finish a
    // default ending.
    if (input < 0 || ::pipe2(trace, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot start the save program: " << std::strerror(errno);
        return;
    }
    // The program reads the text from its standard input, which it needs no permission to
    // reach.
    // Without a path the program does nothing and ends with 3.
    const std::vector<std::string> command =
        path.empty() ? std::vector<std::string>{kProgram}
                     : std::vector<std::string>{kProgram, path, "/dev/stdin"};
    group_ = ::fork();
    if (group_ == 0) {
        BecomeCommand(run, command, input, output[1], trace[1]);
    }
    ::close(input);
    ::close(trace[1]);
    ::close(output[1]);
    // The parent has closed its write ends by now: a read sees the end of the trace only when no
    // process holds one any more.
    trace_ = trace[0];
    output_ = output[0];
}

SaveProgram::~SaveProgram() {
    // Finish sets group_ to -1, so this is for a run that was not finished. The negative number
    // reaches strace and the program alike, and SIGKILL ends even a stopped process.
    if (group_ > 0) {
        ::kill(-group_, SIGKILL);
        ::waitpid(group_, nullptr, 0);
    }
    for (const int descriptor : {trace_, output_}) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
}

bool SaveProgram::ReadUntil(std::string_view text) {
    for (;;) {
        // A miss leaves looked_ where it is, so a text split between two reads is still found:
        // after "stop" and then "ped", the second search for "stopped" starts at the same place
        // and succeeds. A hit moves looked_ past the text, so the next call finds a later one.
        if (const auto found = read_.find(text, looked_); found != std::string::npos) {
            looked_ = found + text.size();
            return true;
        }
        char buffer[4096];
        const ssize_t got = trace_ < 0 ? 0 : ::read(trace_, buffer, sizeof buffer);
        if (got <= 0) {
            looked_ = read_.size();
            return false;
        }
        read_.append(buffer, static_cast<std::size_t>(got));
    }
}

void SaveProgram::Continue() const {
    if (group_ > 0) {
        ::kill(-group_, SIGCONT);
    }
}

ProgramEnding SaveProgram::Finish() {
    ProgramEnding ending;
    if (group_ <= 0) {
        return ending;
    }
    char buffer[4096];
    // The trace is emptied before the wait, since a writer blocked on a full pipe would never end
    // and waitpid would not return.
    for (ssize_t got; trace_ >= 0 && (got = ::read(trace_, buffer, sizeof buffer)) > 0;) {
        read_.append(buffer, static_cast<std::size_t>(got));
    }
    ending.trace = read_;
    ending.message = ReadAll(output_);
    int status = 0;
    ::waitpid(group_, &status, 0);
    // Once waited for, the number may be given to another process; -1 keeps the destructor and
    // Continue from signalling it.
    group_ = -1;
    ending.exited = WIFEXITED(status);
    ending.code = ending.exited ? WEXITSTATUS(status) : -1;
    ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return ending;
}

ProgramEnding RunSaveProgram(const ProgramRun& run, const std::string& path,
                             const std::string& textFile) {
    SaveProgram program(run, path, textFile);
    return program.Finish();
}

}  // namespace trov::logfile_test
