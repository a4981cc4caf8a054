// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include "Application.h"
#include "SystemServices.h"

namespace trov {
namespace {

// Reads the separator again whenever a window of the program receives the system's
// settings-change broadcast or the shell's "TaskbarCreated" broadcast. A broadcast reaches each
// top-level window of the program, so one change may be read several times; each read gives
// the same separator.
class TLocaleBroadcasts : public QObject, public QAbstractNativeEventFilter {
public:
    explicit TLocaleBroadcasts(QCoreApplication& application) : QObject(&application) {
        application.installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "windows_generic_MSG") {
            return false;
        }
        const UINT code = static_cast<const MSG*>(message)->message;
        if (code == WM_SETTINGCHANGE || (taskbarCreated_ != 0 && code == taskbarCreated_)) {
            SetThreadLocale(LOCALE_USER_DEFAULT);
            TApplication::UpdateDecimalSeparator();
        }
        return false;  // Qt handles the broadcasts too
    }

private:
    const UINT taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
};

}  // namespace

// A buffer of two characters takes a separator of one character and its end; a longer one
// makes the call fail, and the separator is ".".
char UserDecimalSeparator() {
    wchar_t separator[2] = {};
    if (GetLocaleInfoW(GetThreadLocale(), LOCALE_SDECIMAL, separator, 2) == 0 ||
        separator[0] >= 0x80) {
        return '.';
    }
    const char narrow[2] = {static_cast<char>(separator[0]), '\0'};
    return DecimalSeparatorFrom(narrow);
}

void FollowUserLocaleChanges(QCoreApplication& application) {
    // The application owns it; it leaves the event dispatcher when it is destroyed.
    new TLocaleBroadcasts(application);
}

void StayOffAnUnannouncedSessionBus() {}

StartShow ProcessStartShow() {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return StartShowFromCommand((startup.dwFlags & STARTF_USESHOWWINDOW) != 0, startup.wShowWindow);
}

bool ToolkitDrawsTitleBars(const QWindow&) {
    return false;
}

QString WhereTheDisplayWasLookedFor() {
    return QStringLiteral("the interactive desktop");
}

}  // namespace trov
