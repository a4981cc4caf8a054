// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/stat.h>

#include <string>

#include "FileDescriptor.h"
#include "SaveStep.h"

namespace trov {

// Where a file has its name: the folder, opened, and the name in it.
struct Place {
    FileDescriptor folder;   // open for reading where the folder may be read, else O_PATH
    std::string folderPath;  // the folder's path, for messages
    std::string name;
    bool appendOnly = false;  // the folder takes new names, but lets none be removed or replaced
};

// The place of a file at `path`, its folder opened as the system resolves it, for a new file
// there. CreateFailed with the system's errno where there is no such folder.
Step<Place> OpenFolderOf(const std::string& path);

// The place where the open `file` has its name, as the system gives that name (/proc/self/fd),
// its folder opened. Refused where the system cannot tell; CreateFailed with the errno where
// the folder cannot be opened.
Step<Place> OpenFolderOfOpenFile(int file);

// Makes the folder's entries lasting. 0, or the errno of a failed sync; a folder that cannot
// be synced at all (opened only as a place, or a file system without it) counts as synced.
int SyncFolder(const Place& place);

}  // namespace trov
