#pragma once

#include <sys/types.h>

#include <string>

#include "FileDescriptor.h"

namespace trov {

// A new file in a folder that takes the place of a target there once it is complete. Where the
// file system allows, it has no name at all until then (O_TMPFILE), so a process killed half-way
// leaves nothing behind; elsewhere it has a hidden unique name, removed again on failure.
class TemporaryFile {
public:
    // `folder`: an open descriptor of the folder (O_PATH is enough); `target`: the name in it
    // that Replace() will give the file. `mode` goes to the system as for any new file.
    TemporaryFile(int folder, std::string target, mode_t mode);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    bool IsOpen() const { return file_.IsOpen(); }
    int Get() const { return file_.Get(); }
    int Error() const { return error_; }  // the errno of a failed creation

    // Names the file the target, replacing whatever the target was, and makes that lasting.
    // Returns 0, or the errno of the step that failed; then nothing named is left behind.
    int Replace();

private:
    void CreateUnnamed(mode_t mode);
    void CreateNamed(mode_t mode);
    int GiveHiddenName();

    int folder_;
    std::string target_;
    FileDescriptor file_;
    std::string hiddenName_;  // the file's name while it has one of its own
    int error_ = 0;
};

}  // namespace trov
