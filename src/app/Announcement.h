#pragma once

class QWidget;

namespace trov {

// Tells assistive technology that the content of a part of a window has changed while the
// focus stayed elsewhere, so that a screen reader reads it out: an alert on that part. Its
// labels report their new texts themselves, as name changes.
void AnnounceChange(QWidget* part);

}  // namespace trov
