// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/stat.h>

#include <string>

#include "FileDescriptor.h"
#include "SaveStep.h"

namespace trov {

// Where a file has its name: the folder, opened, and the name in it.
struct Location {
    FileDescriptor folder;   // open for reading where the folder may be read, else O_PATH
    std::string folderPath;  // the folder's path, for messages
    std::string name;
    bool appendOnly = false;  // the folder takes new names, but lets none be removed or replaced
};

// Opens the folder that `path` names a file in, as the system resolves it, for a new file
// there. CreateFailed with the system's errno where there is no such folder.
StepResult OpenFolderOf(const std::string& path, Location& location);

// How the name of an open file was looked for.
enum class Located {
    Here,       // `location` holds the folder and the name that lead to the file
    Elsewhere,  // the name now leads to another file or to none: it was replaced meanwhile
    Unknown,    // the name cannot be told (a symbolic link, and no /proc to ask)
};

// Finds the name under which `path` reached the open `file` (status `info`): `path` itself where
// its last part is not a symbolic link, else the name the system gives for the open file.
Located LocateOpenFile(const std::string& path, bool lastPartIsLink, int file,
                       const struct stat& info, Location& location);

// Makes the folder's entries lasting; a folder that cannot be synced is left as it is.
void SyncFolder(const Location& location);

}  // namespace trov
