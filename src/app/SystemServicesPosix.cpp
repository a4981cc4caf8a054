// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <clocale>

#include "Application.h"
#include "SystemServices.h"

namespace trov {

char UserDecimalSeparator() {
    return DecimalSeparatorFrom(std::localeconv()->decimal_point);
}

// TApplication reads the separator again on QEvent::LocaleChange.
void FollowUserLocaleChanges(QCoreApplication&) {}

StartShow ProcessStartShow() {
    return StartShow::Normal;
}

}  // namespace trov
