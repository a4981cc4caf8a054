// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace trov {

// Tells assistive technology of a change that took place away from the keyboard focus, so that
// a screen reader reads it out while the focus stays where it is. A notification object of
// `window` (an accessible object of the notification role, of no size, so nothing shows on
// screen) takes `text` as its name and is shown anew: screen readers on AT-SPI speak a
// notification as it appears, whereas Qt's alert event does not reach them there.
void Announce(QWidget* window, const QString& text);

// The notification object of `window`, once something has been announced in it; else null.
QWidget* AnnouncementOf(QWidget* window);

// Also hands every announced text to the listener (tests count them this way: the toolkit
// drops accessibility events while no assistive technology is active). An empty function
// removes it.
void SetAnnouncementListener(std::function<void(const QString&)> listener);

}  // namespace trov
