#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <functional>

namespace trov {

// The application title: the caption of the main window and of every error box.
inline constexpr char kApplicationTitle[] = "TROV v1.0 by YELK";

// The decimal separator that a locale's decimal-point string gives: its single ASCII byte,
// "." for anything else (an empty, multi-byte or non-ASCII separator).
char DecimalSeparatorFrom(const char* decimalPoint);

// The application object. It keeps the numbers' decimal separator in step with the C locale,
// and it is the last-resort error guard: an error that escapes the handling of any event
// (which the commands' own guard, RunGuarded, never lets happen) is shown in the error box
// rather than ending the program.
class TApplication : public QApplication {
    Q_OBJECT
public:
    // Stands in for the real message box (tests record what would be shown). Returns the
    // button pressed.
    using MessageBoxPresenter =
        std::function<int(const QString& text, const QString& caption, QMessageBox::Icon icon)>;

    TApplication(int& argc, char** argv);

    // The title: the caption of the main window and of the error box. It is deliberately not
    // made the application's display name: on X11 Qt appends a display name that was set to
    // the caption of every window whose caption differs from it (the save dialog, the About
    // window, the author box), and appends nothing while none is set.
    void SetTitle(const QString& title);
    QString Title() const { return title_; }

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows a modal message box over the whole application with one OK button, the given
    // icon and caption, and returns the button pressed. Afterwards the window that was active
    // is active again, with the keyboard focus on the control that had it.
    static int MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon);

    // Replaces the real message box; an empty function restores it.
    static void SetMessageBoxPresenter(MessageBoxPresenter presenter);

    // Reads the decimal separator from the C locale (which QApplication has set from the
    // environment) and hands it to the number code.
    static void UpdateDecimalSeparator();

protected:
    bool event(QEvent* event) override;

private:
    QString title_;
};

// The error guard around one piece of event handling: runs `handling`; an error that escapes
// it is shown in the error box, and the program goes on with the next event. Returns false
// after an error. Every command runs under it right where the toolkit calls into the program:
// Qt is built without exception support, so an error must never unwind through its frames,
// which would be left without their clean-up.
bool RunGuarded(const std::function<void()>& handling);

// Shows a window for the first time, centred with its frame on the primary screen. The frame
// is known only once the window system has decorated the window: when it then turns out other
// than assumed, the window is centred again, unless it has been moved meanwhile.
void ShowCentredOnPrimaryScreen(QWidget& window);

// The running TApplication, or nullptr when the application object is of another class.
TApplication* Application();

}  // namespace trov
