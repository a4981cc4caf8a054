// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace trov {

// The folder that holds the absolute `path`, or the nearest existing folder above it when that
// does not exist; empty for a relative path.
QString NearestExistingFolder(const QString& path);

// The longest file name, in bytes of the file system's encoding, that `folder` (or the nearest
// existing folder above it) accepts; 255 where the system does not say.
long MaxFileNameBytes(const QString& folder);

// Why a file cannot be given the name of `path`: a sentence for the user when the name (the
// last part of the path) is longer than its folder accepts, empty otherwise.
QString FileNameLengthProblem(const QString& path);

}  // namespace trov
