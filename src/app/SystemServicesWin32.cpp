// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "Application.h"
#include "SystemServices.h"
#include "WindowPlacement.h"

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

// The longest path Windows knows, with its end: whatever path the user picks fits, as does a
// name of any length given to the dialog (the file writer takes long paths too).
constexpr DWORD kPathCapacity = 32768;

// "description|pattern|..." as the dialog takes it: each part ended by a null character, and
// the list by one more.
std::wstring FilterList(const QString& filter) {
    std::wstring list = filter.toStdWString();
    std::replace(list.begin(), list.end(), L'|', L'\0');
    list.append(2, L'\0');
    return list;
}

// Moves `dialog`, without resizing or activating it, onto the whole monitor that holds `owner`,
// where the program's save dialog goes (SaveDialogTopLeft).
void PlaceOnMonitorOf(HWND dialog, HWND owner) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    RECT frame = {};
    if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor) ||
        !GetWindowRect(dialog, &frame)) {
        return;
    }
    const RECT& area = monitor.rcMonitor;
    const QPoint topLeft = SaveDialogTopLeft(
        QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)),
        QSize(frame.right - frame.left, frame.bottom - frame.top));
    SetWindowPos(dialog, nullptr, topLeft.x(), topLeft.y(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The dialog's hook: an Explorer-style dialog calls it for a child dialog of its own; the
// notice that the dialog is ready comes once, when it has its size.
UINT_PTR CALLBACK PlaceWhenReady(HWND hook, UINT message, WPARAM, LPARAM data) {
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(data)->code == CDN_INITDONE) {
        const HWND dialog = GetParent(hook);
        PlaceOnMonitorOf(dialog, GetWindow(dialog, GW_OWNER));
    }
    return 0;  // the dialog does the rest as usual
}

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

void EndWhereTeardownCanHang(int) {}

StartShow ProcessStartShow() {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return StartShowFromCommand((startup.dwFlags & STARTF_USESHOWWINDOW) != 0, startup.wShowWindow);
}

bool HasSystemSaveDialog() {
    return true;
}

// The wide functions: a path with letters outside the ANSI code page reaches the file writer
// whole.
std::optional<SaveDialogChoice> RunSystemSaveDialog(const SaveDialogRequest& request,
                                                    QWidget* owner) {
    std::vector<wchar_t> path(kPathCapacity, L'\0');
    const std::wstring name = request.fileName.left(kPathCapacity - 1).toStdWString();
    std::copy(name.begin(), name.end(), path.begin());
    const std::wstring title = request.title.toStdWString();
    const std::wstring filter = FilterList(request.filter);
    const std::wstring extension = request.defaultExt.toStdWString();
    const std::wstring folder = request.initialDir.toStdWString();

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(std::max(request.filterIndex, 1));
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathCapacity;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // No question before replacing a file, no check that the folder exists: the file writer
    // reports what fails.
    dialog.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    dialog.lpfnHook = PlaceWhenReady;
    if (!GetSaveFileNameW(&dialog)) {
        return std::nullopt;  // cancelled, or the dialog failed (CommDlgExtendedError)
    }
    return SaveDialogChoice{QString::fromWCharArray(path.data()),
                            static_cast<int>(dialog.nFilterIndex)};
}

bool ToolkitDrawsTitleBars(const QWindow&) {
    return false;
}

QString WhereTheDisplayWasLookedFor() {
    return QStringLiteral("the interactive desktop");
}

}  // namespace trov
