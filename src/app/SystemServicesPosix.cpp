// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QWindow>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "Application.h"
#include "SystemServices.h"

namespace trov {

char UserDecimalSeparator() {
    return DecimalSeparatorFrom(std::localeconv()->decimal_point);
}

// Nothing announces a change of the environment's locale: the separator read at start stays.
void FollowUserLocaleChanges(QCoreApplication&) {}

namespace {

// Where the D-Bus library looks for a session bus that is not in the environment: a socket
// named "bus" in the user's run-time folder, owned by the user.
bool RuntimeBusSocketExists() {
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) {
        return false;
    }
    struct stat status {};
    return ::stat((folder + "/bus").constData(), &status) == 0 && S_ISSOCK(status.st_mode) &&
           status.st_uid == ::getuid();
}

}  // namespace

void StayOffAnUnannouncedSessionBus() {
    if (!qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty() || RuntimeBusSocketExists()) {
        return;
    }
    // A transport the library does not know: connecting fails at once, nothing is started.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

namespace {

QString DescribeVariable(const char* name) {
    const QString value = qEnvironmentVariable(name);
    return QString::fromLatin1(name) + (value.isEmpty() ? QStringLiteral(" is not set")
                                                        : QStringLiteral(" is \"%1\"").arg(value));
}

// Whether the program runs on a Wayland compositor (the toolkit's plugins "wayland",
// "wayland-egl" and the like).
bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

QString WhereTheDisplayWasLookedFor() {
    return DescribeVariable("DISPLAY") + QStringLiteral(", ") + DescribeVariable("WAYLAND_DISPLAY");
}

bool ToolkitDrawsTitleBars(const QWindow& shown) {
    return OnWayland() && !shown.frameMargins().isNull();
}

void EndWhereTeardownCanHang(int code) {
    if (OnWayland()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
}

StartShow ProcessStartShow() {
    return StartShow::Normal;
}

bool HasSystemSaveDialog() {
    return false;
}

std::optional<SaveDialogChoice> RunSystemSaveDialog(const SaveDialogRequest&, QWidget*) {
    return std::nullopt;
}

}  // namespace trov
