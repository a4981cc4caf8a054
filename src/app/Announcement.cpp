#include "Announcement.h"

#include <QAccessible>
#include <QWidget>
#include <utility>

namespace trov {
namespace {

std::function<void(QAccessibleEvent&)>& Listener() {
    static std::function<void(QAccessibleEvent&)> listener;
    return listener;
}

}  // namespace

void AnnounceChange(QWidget* part) {
    QAccessibleEvent alert(part, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    if (Listener()) {
        Listener()(alert);
    }
}

void SetAnnouncementListener(std::function<void(QAccessibleEvent&)> listener) {
    Listener() = std::move(listener);
}

}  // namespace trov
