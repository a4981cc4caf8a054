#pragma once

#include <string>
#include <string_view>

namespace trov {

// Writes `bytes` as the whole content of the file at `path`, replacing any file of that name;
// nothing is added. Symbolic links are followed as the system follows them, so a link's target
// is written and the link stays.
//
// The old content survives every failure. The bytes go to a new file in the same folder, which
// has no name until it is complete where the file system allows (a hidden name elsewhere), and
// which takes the target's place only once everything is written and synced; it carries the
// old file's mode, owner and group, access control list and other extended attributes. The
// file is written in place instead where that is the only way: the folder takes no new file,
// the new one cannot be made like the old (another owner, say), the file has several hard
// links; the space for the new content is then set aside before the old content is touched.
// A pipe or device is written to as it is; one that takes nothing for a few seconds, or whose
// reader has gone, fails the save (never with SIGPIPE).
//
// Throws EFileCreateError("Cannot create file \"<absolute path>\". <description>") when the
// file cannot be created or opened for writing (also for a path holding a NUL byte, or a link
// chain longer than the system follows), EStreamWriteError when writing fails or falls short
// (also where the space cannot be had). Either way the old file is unchanged and no temporary
// file is left behind.
void WriteLogFile(const std::string& path, std::string_view bytes);

}  // namespace trov
