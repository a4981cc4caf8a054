#include "Announcement.h"

#include <QAccessible>
#include <QWidget>

namespace trov {

void AnnounceChange(QWidget* part) {
    QAccessibleEvent alert(part, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

}  // namespace trov
