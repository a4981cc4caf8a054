// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace trov {

// A URL-opening action: executing it hands its URL to the desktop's URL handler. The result
// is ignored; nothing is reported when nothing can open the address.
class TBrowseURL : public QObject {
    Q_OBJECT
public:
    using Opener = std::function<void(const QUrl&)>;

    explicit TBrowseURL(QObject* parent = nullptr) : QObject(parent) {}

    QString URL;
    void Execute() const;

    // Replaces the system's URL handler (tests record the addresses instead). An empty
    // function restores the system's handler.
    static void SetOpener(Opener opener);
};

}  // namespace trov
