#pragma once

#include <functional>

class QAccessibleEvent;
class QWidget;

namespace trov {

// Tells assistive technology that the content of a part of a window has changed while the
// focus stayed elsewhere, so that a screen reader reads it out: an alert on that part. Its
// labels report their new texts themselves, as name changes.
void AnnounceChange(QWidget* part);

// Also hands every announcement to the listener (tests record them this way: the toolkit
// drops accessibility events while no assistive technology is active). An empty function
// removes it.
void SetAnnouncementListener(std::function<void(QAccessibleEvent&)> listener);

}  // namespace trov
