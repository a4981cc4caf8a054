// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "BrowseUrl.h"

#include <QDesktopServices>

#include <trov/FloatControl.h>

namespace trov {
namespace {

TBrowseURL::Opener& CurrentOpener() {
    static TBrowseURL::Opener opener;
    return opener;
}

}  // namespace

void TBrowseURL::SetOpener(Opener opener) {
    CurrentOpener() = std::move(opener);
}

void TBrowseURL::Execute() const {
    const QUrl url(URL);
    if (CurrentOpener()) {
        CurrentOpener()(url);
        return;
    }
    // The URL handler may load libraries that change the floating-point control words.
    const SavedFloatControl keep;
    QDesktopServices::openUrl(url);
}

}  // namespace trov
