// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "SaveFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#endif

namespace trov {
namespace {

// Two names of one existing folder: QFileInfo compares the folders themselves, so letter case
// (where the file system ignores it), separators and "." or ".." parts do not matter.
bool SameFolder(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) {
        return false;
    }
    const QFileInfo first(a);
    return first.isDir() && first == QFileInfo(b);
}

}  // namespace

QString FirstSaveFolder(const QString& workingFolder, const QString& programFolder,
                        const QString& installedFolder, const QString& documentsFolder) {
    if (SameFolder(workingFolder, installedFolder) && SameFolder(programFolder, installedFolder)) {
        return documentsFolder;
    }
    return {};
}

QString FirstSaveFolder() {
    const QString installed = InstalledProgramFolder();
    if (installed.isEmpty()) {
        return {};
    }
    return FirstSaveFolder(QDir::currentPath(), QCoreApplication::applicationDirPath(), installed,
                           QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

#ifdef Q_OS_WIN
// The installer (packaging/windows/trov.nsi) records the folder in the uninstall entry it
// writes for all users, in the registry view of 64-bit programs.
QString InstalledProgramFolder() {
    constexpr wchar_t kUninstallKey[] =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TROV";
    constexpr DWORD kFlags = RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY;
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation", kFlags, nullptr,
                     nullptr, &bytes) != ERROR_SUCCESS) {
        return {};
    }
    std::wstring folder(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(folder.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation", kFlags, nullptr,
                     folder.data(), &bytes) != ERROR_SUCCESS) {
        return {};
    }
    return QString::fromWCharArray(folder.c_str());
}
#else
QString InstalledProgramFolder() {
    return {};
}
#endif

}  // namespace trov
