// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace trov {

// Writes `bytes` as the whole content of the file at `path`, replacing any file of that name;
// nothing is added. The system resolves the path under its own rules, as for any program that
// opens it for writing: symbolic links are followed where the system follows them (a link's
// target is written and the link stays), and what it refuses any program (a link or a file
// planted by another user in a shared folder) is refused with the create error.
//
// Why a new file first: the bytes go to a file beside the target that has no name, or only a
// hidden one, until it is complete and synced, and which then takes the target's place. So the
// old log is whole until the new one is, whatever fails or however the program is stopped. The
// new file is given the old one's mode (set-ID bits included, where allowed), owner, access
// control list and other extended attributes after its last byte. A new log appears under its
// name only when complete.
//
// When in place: where the folder takes no new file (or lets none be removed), the new one
// cannot be made like the old (another owner, say), or the file has several hard links, the
// file itself is written over. A copy of the old content is then kept beside it where the folder
// allows, and put back if writing fails; elsewhere the room for the new content is made sure of
// before the old content is touched.
//
// One save at a time: saves of the same file wait for each other, for a few seconds at most.
// A pipe or device is written to as it is, for a few seconds at most in all; one whose reader
// has gone fails the save (never with SIGPIPE).
//
// Throws EFileCreateError("Cannot create file \"<absolute path>\". <description>") when the
// file cannot be created or opened for writing (also for a path holding a NUL byte, a link
// chain longer than the system follows, or another save of the file that does not end in
// time), EStreamWriteError when writing fails or falls short. Either way the old content is
// whole: in the file, or, where it could not be put back, in the kept copy that the write
// error's message names. No hidden file is left behind; one left by a killed save is removed
// by the next save of the same file.
void WriteLogFile(const std::string& path, std::string_view bytes);

}  // namespace trov
