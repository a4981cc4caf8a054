#pragma once

#include <string>
#include <string_view>

namespace trov {

// Writes `bytes` as the whole content of the file at `path`, replacing any file of that name;
// nothing is added. The old content survives a failure: the bytes go to a hidden temporary file
// in the same folder, which replaces the target only once everything is written and synced
// (permission bits, and where allowed owner and group, of an existing target kept; a symbolic
// link followed, so its target is replaced and the link stays). Where the folder allows no
// temporary file, or the target is not a regular file (a pipe, a device), the file is written in
// place. A target that exists but cannot be opened for writing is left untouched.
// Throws EFileCreateError("Cannot create file \"<absolute path>\". <description>") when the
// file cannot be created, EStreamWriteError when writing fails or falls short; no temporary
// file is left behind either way.
void WriteLogFile(const std::string& path, std::string_view bytes);

}  // namespace trov
