// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "Announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <utility>

namespace trov {
namespace {

constexpr char kObjectName[] = "Announcement";

// The notification object: a widget of no size, so that it is "shown" to assistive technology
// without taking a pixel of its window.
class TAnnouncement : public QWidget {
public:
    using QWidget::QWidget;
};

QAccessibleInterface* NotificationFactory(const QString&, QObject* object) {
    if (auto* announcement = dynamic_cast<TAnnouncement*>(object)) {
        return new QAccessibleWidget(announcement, QAccessible::Notification);
    }
    return nullptr;
}

void InstallFactoryOnce() {
    static const bool installed = [] {
        QAccessible::installFactory(NotificationFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

std::function<void(const QString&)>& Listener() {
    static std::function<void(const QString&)> listener;
    return listener;
}

}  // namespace

QWidget* AnnouncementOf(QWidget* window) {
    return window->findChild<TAnnouncement*>(QString::fromLatin1(kObjectName),
                                             Qt::FindDirectChildrenOnly);
}

void Announce(QWidget* window, const QString& text) {
    InstallFactoryOnce();
    QWidget* announcement = AnnouncementOf(window);
    if (!announcement) {
        announcement = new TAnnouncement(window);
        announcement->setObjectName(QString::fromLatin1(kObjectName));
        announcement->setGeometry(0, 0, 0, 0);
        announcement->setFocusPolicy(Qt::NoFocus);
    }
    // Hidden and shown again, so that the same text said twice is heard twice.
    announcement->hide();
    announcement->setAccessibleName(text);
    announcement->show();
    if (Listener()) {
        Listener()(text);
    }
}

void SetAnnouncementListener(std::function<void(const QString&)> listener) {
    Listener() = std::move(listener);
}

}  // namespace trov
