// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace trov {
namespace {

constexpr long kCommonNameMax = 255;

}  // namespace

QString NearestExistingFolder(const QString& path) {
    if (QDir::isRelativePath(path)) {
        return {};
    }
    QString folder = QFileInfo(path).path();
    // Climbs one level at a time: for "/a/b/c.txt" with only "/a" present, "/a/b" fails and "/a"
    // is returned.
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).path();
        // A root is its own parent, so without this stop a missing root would loop for ever.
        if (above == folder) {
            break;
        }
        folder = above;
    }
    return folder;
}

long MaxFileNameBytes(const QString& folder) {
#if defined(Q_OS_UNIX)
    // The made-up last part "name" is cut off again by the search, which therefore starts at the
    // folder itself.
    const QString existing =
        NearestExistingFolder(QDir(folder).absoluteFilePath(QStringLiteral("name")));
    // pathconf gives -1 both on failure and for no fixed limit.
    const long max = ::pathconf(QFile::encodeName(existing).constData(), _PC_NAME_MAX);
    return max > 0 ? max : kCommonNameMax;
#else
    Q_UNUSED(folder);
    return kCommonNameMax;
#endif
}

QString FileNameLengthProblem(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    const QFileInfo info(path);
    // Bytes count, not characters: in UTF-8, 130 Cyrillic letters take 260 bytes and exceed a
    // limit of 255.
    const qsizetype bytes = QFile::encodeName(info.fileName()).size();
    const long max = MaxFileNameBytes(info.path());
    if (bytes <= max) {
        return {};
    }
    return QStringLiteral(
               "Имя файла слишком длинное: %1 байт, а допускается не больше %2. "
               "Сократите его, чтобы сохранить.")
        .arg(bytes)
        .arg(max);
}

}  // namespace trov
