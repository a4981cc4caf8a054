/*
 * Turns an escaped exception into a message box. RunGuarded catches it and takes its text through
 * MessageOf, then ShowErrorBox completes the punctuation with ErrorBoxText and shows the result.
 */
#include "ErrorBox.h"

#include <QWidget>
#include <exception>

#include <trov/Errors.h>

#include "ApplicationMessageBox.h"
#include "ApplicationTitle.h"

namespace trov {
namespace {

constexpr char16_t kPeriodCode = u'.';

QString MessageOf(const std::exception& error) {
    // The program's own errors carry UTF-8 text; what() of others is read in the system's local
    // encoding.
    if (const auto* own = dynamic_cast<const Exception*>(&error)) {
        return QString::fromStdString(own->Message());
    }
    return QString::fromLocal8Bit(error.what());
}

}  // namespace

QString ErrorBoxText(const QString& message) {
    // The empty test comes first because back() needs a character. "Done" becomes "Done.", while
    // "Done!" stays.
    if (message.isEmpty() || message.back().unicode() <= kPeriodCode) {
        return message;
    }
    return message + QLatin1Char('.');
}

void ShowErrorBox(const QString& message) {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    ApplicationMessageBox(ErrorBoxText(message), QString::fromUtf8(kApplicationTitle),
                          QMessageBox::Critical);
}

bool RunGuarded(const std::function<void()>& handling) {
    QString message;
    try {
        handling();
        return true;
    } catch (const std::exception& error) {
        message = MessageOf(error);
    }
    // Shown outside the handler, so that the box's own event loop runs with no error in flight.
    ShowErrorBox(message);
    return false;
}

}  // namespace trov
