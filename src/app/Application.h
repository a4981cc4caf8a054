// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QApplication>
#include <QLocale>
#include <QString>
#include <memory>

#include "ApplicationIdentity.h"

class QTranslator;

namespace trov {

// The decimal separator that a locale's decimal-point string gives: its single ASCII byte,
// "." for anything else (an empty, multi-byte or non-ASCII separator).
char DecimalSeparatorFrom(const char* decimalPoint);

// The application object. It keeps the numbers' decimal separator in step with the user's
// regional settings (UserDecimalSeparator, FollowUserLocaleChanges), and it is the last-resort
// error guard: an error that escapes the handling of any event (which the commands' own guard,
// RunGuarded, never lets happen) is shown in the error box rather than ending the program.
//
// The application title is deliberately not made the application's display name: on X11 Qt
// appends a display name that was set to the caption of every window whose caption differs
// from it (the save dialog, the About window, the author box), and appends nothing while none
// is set.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Reads the decimal separator of the user's regional settings (UserDecimalSeparator) and
    // hands it to the number code.
    static void UpdateDecimalSeparator();

protected:
    bool event(QEvent* event) override;
};

// Builds the application object, which opens the display. Where no display can be opened (no
// X server or Wayland compositor answers where the environment points), the toolkit would print
// its own advice and abort; instead the program prints one line that says so and where it
// looked, "trov: no display could be opened (DISPLAY is not set, ...)", to the standard error
// and ends with exit code 1. The toolkit's other messages of the start are passed on as usual.
std::unique_ptr<TApplication> OpenApplication(int& argc, char** argv);

// Ties the program to its desktop entry and loads Qt's own texts in the user's language.
// Called once at start, after the application object exists.
void JoinDesktop();

// Loads Qt's own translations (the texts of the file dialog, of context menus and of standard
// buttons) for the locale's user-interface languages from the folder given, and installs them
// in the application. Returns the translator, owned by the application, or null when the folder
// holds no translation for those languages (the texts then stay English).
QTranslator* InstallQtTranslations(const QLocale& locale, const QString& folder);

// The same for the user's locale and the system's folder of Qt translations.
QTranslator* InstallQtTranslations();

}  // namespace trov
