// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <set>
#include <string>
#include <vector>

namespace trov::logfile_test {

// What a trace of one save shows about syncing, read from strace's output of trov_save_once
// (the calls between its two sched_yield markers, strace run with -s large enough for whole
// names). Files are followed by their descriptors: opened, made without a name (O_TMPFILE),
// copied (dup) and closed; and by the hidden names they are given (link, O_CREAT, rename).
// Folders are the descriptors opened with O_DIRECTORY; a sync of one makes its names lasting.
struct SyncReport {
    bool targetNamed = false;    // a file was linked or renamed to the target's name
    bool targetWritten = false;  // the target was written in place
    // Each place where the save broke a rule:
    // (a) a file is given the target's name before what was written to it (or the owner, mode
    //     and attributes it was given) is synced;
    // (b) the target is first written while a file that the save made and wrote (the copy of
    //     the old content) is not synced;
    // (c) the save ends while what it wrote into the target is not synced: on success, or on
    //     an error that names no kept copy (the old content put back and not synced);
    // (d) the target is first written while the name of a file the save made and wrote (the
    //     copy of the old content) is not yet synced in its folder;
    // (e) the save reports success without a sync of the folder after the target got its name;
    // (f) the save ends with an error that names a kept copy, and no sync of the folder was
    //     tried after the copy got its last name (the one the message names).
    std::vector<std::string> faults;
};

// A system call of a save, as strace's fault injection names it: its name and the number of
// its call counted from the program's start.
struct SaveCall {
    std::string name;
    int number;
};

// The save's own system calls in a trace of trov_save_once (those between its two markers),
// without those named in `leftOut`.
std::vector<SaveCall> CallsOfTheSave(const std::string& trace,
                                     const std::set<std::string>& leftOut);

// How a traced save ended.
enum class SaveEnd { Succeeded, Failed, FailedNamingACopy };

// Reads the trace; `target` is the last part of the path saved to.
SyncReport ReadSyncs(const std::string& trace, const std::string& target, SaveEnd end);
inline SyncReport ReadSyncs(const std::string& trace, const std::string& target, bool succeeded) {
    return ReadSyncs(trace, target, succeeded ? SaveEnd::Succeeded : SaveEnd::Failed);
}

}  // namespace trov::logfile_test
