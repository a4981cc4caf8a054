// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <vector>

namespace trov::logfile_test {

// What a trace of one save shows about syncing, read from strace's output of trov_save_once
// (the calls between its two sched_yield markers, strace run with -s large enough for whole
// names). Files are followed by their descriptors: opened, made without a name (O_TMPFILE),
// copied (dup) and closed; and by the hidden names they are given (link, O_CREAT, rename).
struct SyncReport {
    bool targetNamed = false;    // a file was linked or renamed to the target's name
    bool targetWritten = false;  // the target was written in place
    // Each place where the save broke a rule:
    // (a) a file is given the target's name before what was written to it is synced;
    // (b) the target is first written while a file that the save made and wrote (the copy of
    //     the old content) is not synced;
    // (c) the save reports success while what it wrote into the target is not synced.
    std::vector<std::string> faults;
};

// Reads the trace; `target` is the last part of the path saved to, `succeeded` whether the
// save reported success.
SyncReport ReadSyncs(const std::string& trace, const std::string& target, bool succeeded);

}  // namespace trov::logfile_test
