#pragma once

#include <string>
#include <string_view>

namespace trov {

// Writes `bytes` as the whole content of the file at `path`, replacing any file of that name.
// The old content survives a failure: the bytes go to a temporary file in the same folder,
// which replaces the target only once everything is written (permissions of an existing target
// kept, a symbolic link followed); where the folder allows no temporary file, the file is
// written in place.
// Throws EFileCreateError("Cannot create file \"<absolute path>\". <description>") when the
// file cannot be created, EStreamWriteError when writing fails or falls short.
void WriteLogFile(const std::string& path, std::string_view bytes);

}  // namespace trov
