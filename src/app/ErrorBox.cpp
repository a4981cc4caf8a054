#include "ErrorBox.h"

#include <QApplication>
#include <QWidget>

#include "Application.h"

namespace trov {
namespace {

constexpr char16_t kPeriodCode = u'.';
// The caption is the application title as the window system holds it, at most 255 characters.
constexpr int kMaxCaptionLength = 255;

}  // namespace

QString ErrorBoxText(const QString& message) {
    if (message.isEmpty() || message.back().unicode() <= kPeriodCode) {
        return message;
    }
    return message + QLatin1Char('.');
}

void ShowErrorBox(const QString& message) {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    const TApplication* application = Application();
    const QString title = application ? application->Title() : QApplication::applicationName();
    TApplication::MessageBox(ErrorBoxText(message), title.left(kMaxCaptionLength),
                             QMessageBox::Critical);
}

}  // namespace trov
