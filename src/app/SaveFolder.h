// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace trov {

// The folder the save dialog first opens in. The installer's shortcut starts the program in the
// folder it was installed into, among the system's programs, where a user may not write and
// where a log would stay behind after uninstalling: when the program runs there, the dialog
// opens in the user's documents folder. Otherwise this is empty and the dialog opens in the
// working folder, as it does for the program unpacked from its zip and on Linux.
QString FirstSaveFolder();

// The same from given folders: documentsFolder when workingFolder, programFolder and
// installedFolder are one existing folder, empty otherwise.
QString FirstSaveFolder(const QString& workingFolder, const QString& programFolder,
                        const QString& installedFolder, const QString& documentsFolder);

// The folder the installer put the program into, as the program's uninstall entry records it;
// empty when the program was not installed, and on systems where no installer of its own
// installs it.
QString InstalledProgramFolder();

}  // namespace trov
