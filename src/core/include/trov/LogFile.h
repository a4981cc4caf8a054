// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace trov {

// Writes `bytes` as the whole content of the file at `path`, replacing any file of that name;
// nothing is added. The same promises hold on every system:
//
// 1. The system resolves the path under its own rules, as for any program that opens it for
//    writing: links are followed where the system follows them (a link's target is written and
//    the link stays), and what it refuses any program (a link or a file planted by another user
//    in a shared folder) is refused with the create error.
// 2. A new file first. The bytes go to a file beside the target that has no name, or a hidden
//    one of this save's own that nobody can tell in advance, until it is complete and on the
//    disk; then it takes the target's place, made like the old one (mode, owner where allowed,
//    access control list, other attributes). A new log appears under its name only complete.
// 3. In place only where it must be: the file has several names (all show the new content), the
//    path names an open file (/dev/stdout, a descriptor's link), the folder takes no new file, or
//    the system refuses to put a new file at the name (a mount point, another owner). A copy of
//    the old content is then made and put on the disk before the file is touched, and put back
//    if writing fails; only a folder that takes no copy lets the writing go on without one, and
//    then the room for the new content is made sure of first.
// 4. Saves of the same file by this program take turns, waiting a few seconds at most; nobody
//    who may only read the file, and no other user, can stop, delay or switch off the turns. A
//    save that must write in place and cannot have its turn fails with the create error, which
//    says why; a save that replaces the file needs no turn. While the name is replaced or made
//    under the save (by another program saving it), the save opens it again for the same few
//    seconds, however often that happens.
// 5. A pipe or device is written to as it is, for a few seconds at most in all; one whose reader
//    has gone fails the save, and no signal (a broken pipe, the file size limit) ends the
//    process.
// 6. A lack of resources (descriptors, memory, the size limit, disk space, an I/O error, a lock
//    that cannot be made or taken) is an error with the old log whole, never a reason to take a
//    less safe way. Nothing but the two errors below leaves the save.
// 7. No hidden file is left behind, and a failed save leaves no file that was not there before;
//    hidden files that a killed save left are removed by the next save of the same file when
//    they are the user's own and no save is using them. A hidden file is marked as in use
//    before any other save can see it. A copy that the write error named is the user's: no
//    save removes it.
//
// Where each promise is kept (src/core/save/; linux/ and win32/ have files of the same names):
// 1. Target.cpp (OpenTarget; on Windows with OpenFile.cpp and Win32Path.cpp).
// 2. LogFile.cpp steps 3 and 6; NewFile.cpp, HiddenFile.cpp; linux/FileAttributes.cpp.
// 3. LogFile.cpp step 7; InPlace.cpp.
// 4. linux/Turn.cpp (the SaverLock of linux/SaveTypes.h), win32/OpenFile.cpp; LogFile.cpp
//    (Save: the path opened again while its name changes).
// 5. StreamOutput.cpp; linux/FileOutput.cpp (WriteAll's time limit, SaveScope's signals).
// 6. Every primitive's StepResult (SaveStep.h); LogFile.cpp (the two errors, and nothing else).
// 7. HiddenFile.cpp (names, marks, the clean-up); LogFile.cpp step 8; Target.cpp
//    (DiscardCreated).
//
// Where a system cannot keep a promise:
// - Linux: the turns of promise 4 are kept between saves of one user: they are bytes of a lock
//   file in the first folder that is the user's alone: $XDG_RUNTIME_DIR, else /run/user/<uid>,
//   else /tmp/trov-<uid> (the uid outside a user namespace of the process's own). Chosen by
//   what was found: only a login session sets $XDG_RUNTIME_DIR (on the build machine, a Debian
//   12 without one, it is unset and /run/user is empty for every user, as for jobs of cron, su
//   or a service), so the folder is also looked for by the user's number; /run/user/<uid> is
//   there only while the user has a session; /tmp is always there, but another user took
//   /tmp/trov-<uid> first in the attacks that this writer was tried against, and such a folder
//   is never used. Taking a turn costs two opens and one lock, within the noise of a save in
//   the save benchmark. Rejected: the log's own folder (who may read the log could hold its
//   lock), the home folder (network homes without a lock service refuse every lock, and
//   service accounts have none, as nobody's /nonexistent), and named sockets (anyone may
//   bind the name first). Two users who may both write one file do not wait for each other.
//   Without /proc, a file reached through a symbolic link cannot be located, so it is written
//   in place without a copy.
// - Windows: the turns of promise 4 come from opening the file without sharing, so any program
//   that holds the file open without sharing delays the save the same way.
//
// Throws EFileCreateError("Cannot create file \"<absolute path>\". <description>") when the
// file cannot be created or opened for writing (also for a path holding a NUL byte, a link
// chain longer than the system follows, or another save of the file that does not end in
// time), EStreamWriteError when writing fails or falls short. Either way the old content is
// whole: in the file, or, where it could not be put back, in the kept copy that the write
// error's message names.
void WriteLogFile(const std::string& path, std::string_view bytes);

}  // namespace trov
