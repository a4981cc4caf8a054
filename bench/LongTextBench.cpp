// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Long texts through the real main window, on the offscreen platform: paste into an edit box,
// type one more character; with the focus in the box as the user has it, a key, Home, End and
// Backspace each until the box has been painted again, and one paint of a caret blink; "Считать",
// "Сохранить" (the time from confirming the dialog to the file written) and "Очистить", for
// operands of 10 KB, 100 KB and 1 MB (digits that form a number, and a text that is rejected), and
// a line of the same lengths pasted into the log area, of words or of one word. Prints the time of
// every step and how much it grows per tenfold length.
//
//   QT_QPA_PLATFORM=offscreen build/bench/trov_long_text_bench [lengths...]
//
// Lengths default to 10000 100000 1000000. Not a test: nothing here fails on a slow step.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <trov/NumberText.h>

#include "Application.h"
#include "Controls.h"
#include "LogArea.h"
#include "Unit1.h"
#include "WindowPlacement.h"

namespace trov {
namespace {

// Milliseconds per step name, per length.
using Timings = std::map<std::string, std::map<int, double>>;

double MillisecondsOf(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();  // the repaint and relayout that the step caused
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Paste(QWidget* target, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    target->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(target, &press);
}

void TypeAtEnd(QWidget* target, QChar character) {
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(target, &end);
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QCoreApplication::sendEvent(target, &key);
}

void Warn(bool ok, const char* what, int length) {
    if (!ok) {
        std::fprintf(stderr, "warning: %s (length %d)\n", what, length);
    }
}

// A key as the user presses it: to the control with the keyboard focus, press and release,
// then the box painted as the screen shows it. The window must be active.
void PressInFocus(QLineEdit* box, int key, const QString& text = QString()) {
    QWidget* focus = QApplication::focusWidget();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(focus, &release);
    box->repaint();
}

// The keys of editing with the focus in the box, the caret in the middle of the text: each
// until the box is painted again; and the paint of one caret blink, which changes nothing.
void TimeKeysInFocus(QLineEdit* box, const std::string& kind, int length, Timings& t) {
    box->setFocus(Qt::MouseFocusReason);
    box->setCursorPosition(length / 2);
    QCoreApplication::processEvents();
    const auto time = [&](const char* step, const std::function<void()>& action) {
        t[kind + step][length] = MillisecondsOf(action);
    };
    time("key, box focused", [&] { PressInFocus(box, Qt::Key_5, QStringLiteral("5")); });
    time("Backspace, box focused", [&] { PressInFocus(box, Qt::Key_Backspace); });
    time("Home, box focused", [&] { PressInFocus(box, Qt::Key_Home); });
    time("End, box focused", [&] { PressInFocus(box, Qt::Key_End); });
    time("caret blink paint", [&] { box->repaint(); });
    Warn(QApplication::focusWidget() == box, "the box lost the focus", length);
}

// Runs `start`, which opens a modal widget, and calls whileOpen with it once it shows. Returns
// the milliseconds from start until the modal widget showed.
double WithModal(const std::function<void()>& start,
                 const std::function<void(QWidget*)>& whileOpen) {
    QElapsedTimer timer;
    double shownAfter = -1;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (shownAfter < 0 && modal && modal->isVisible()) {
            shownAfter = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            poll.stop();
            whileOpen(modal);
        }
    });
    poll.start();
    timer.start();
    start();
    return shownAfter;
}

// "Сохранить" into `path`: the dialog gets the name as if pasted and is confirmed. Returns the
// milliseconds from the confirmation to the end of the command.
double Save(TForm1& form, const QString& path) {
    QElapsedTimer sinceConfirmed;
    WithModal([&] { form.Button5->click(); },
              [&](QWidget* modal) {
                  auto* dialog = qobject_cast<QFileDialog*>(modal);
                  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                  name->setFocus();
                  QCoreApplication::processEvents();
                  name->setText(path);
                  sinceConfirmed.start();
                  QMetaObject::invokeMethod(dialog, "accept");
              });
    QCoreApplication::processEvents();
    return static_cast<double>(sinceConfirmed.nsecsElapsed()) / 1e6;
}

// "Считать" whose error box is dismissed as soon as it shows. Returns the milliseconds until
// the box showed, or until the command ended when it showed none.
double CalculateShowingBox(TForm1& form, bool* boxShown) {
    QElapsedTimer timer;
    timer.start();
    const double shownAfter = WithModal([&] { form.Button1->click(); },
                                        [](QWidget* modal) {
                                            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                                                box->accept();
                                            }
                                        });
    QCoreApplication::processEvents();
    *boxShown = shownAfter >= 0;
    return *boxShown ? shownAfter : static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

qint64 FileSize(const QString& path) {
    return QFile(path).size();
}

void RunNumber(TForm1& form, const QString& folder, int length, Timings& t) {
    const QString text = QString(length - 1, QLatin1Char('0')) + QLatin1Char('1');
    form.Edit2->setText(QStringLiteral("3"));
    t["number: paste"][length] = MillisecondsOf([&] { Paste(form.Edit1, text); });
    t["number: type a key"][length] =
        MillisecondsOf([&] { TypeAtEnd(form.Edit1, QLatin1Char('0')); });
    TimeKeysInFocus(form.Edit1, "number: ", length, t);
    Warn(form.Edit1->text().size() == length + 1, "the keys changed the text wrongly", length);
    bool boxShown = false;
    t["number: Считать"][length] = CalculateShowingBox(form, &boxShown);
    Warn(!boxShown && form.Label1->text() == QStringLiteral("13 - сумма"), "wrong sum", length);
    const QString path = folder + QStringLiteral("/number.txt");
    t["number: Сохранить"][length] = Save(form, path);
    Warn(FileSize(path) > length, "the file does not hold the operand", length);
    t["number: Очистить"][length] = MillisecondsOf([&] { form.Button2->click(); });
}

void RunRejected(TForm1& form, const QString& folder, int length, Timings& t) {
    const QString text =
        QLatin1Char('1') + QString(length - 2, QLatin1Char(' ')) + QLatin1Char('x');
    t["rejected: paste"][length] = MillisecondsOf([&] { Paste(form.Edit1, text); });
    bool boxShown = false;
    t["rejected: Считать to error box"][length] = CalculateShowingBox(form, &boxShown);
    Warn(boxShown, "no error box", length);
    t["rejected: Сохранить"][length] = Save(form, folder + QStringLiteral("/rejected.txt"));
    t["rejected: Очистить"][length] = MillisecondsOf([&] { form.Button2->click(); });
}

// A line pasted into the log area: words of Cyrillic, Latin, a letter outside code page 1251
// and an emoji, or one word without blanks that word wrap must break anywhere.
QString LogLine(int length, bool words) {
    const QString piece = words ? QStringLiteral("слово é 😀 word ") : QStringLiteral("0123456789");
    QString line;
    line.reserve(length + piece.size());
    while (line.size() < length) {
        line += piece;
    }
    line.truncate(length);
    return line;
}

void RunLogLine(TForm1& form, const QString& folder, int length, bool words, Timings& t) {
    const std::string kind = words ? "log words: " : "log one word: ";
    const QString line = LogLine(length, words);
    t[kind + "paste"][length] = MillisecondsOf([&] { Paste(form.Memo1, line); });
    t[kind + "type a key"][length] =
        MillisecondsOf([&] { TypeAtEnd(form.Memo1, QLatin1Char('z')); });
    const QString path = folder + QStringLiteral("/log.txt");
    t[kind + "Сохранить"][length] = Save(form, path);
    Warn(FileSize(path) >= length / 2, "the file does not hold the line", length);
    t[kind + "Очистить"][length] = MillisecondsOf([&] { form.Button2->click(); });
}

// Prints a step name left-aligned in a column of kNameWidth characters (not bytes).
constexpr int kNameWidth = 32;
void PrintName(const std::string& name) {
    const int characters = static_cast<int>(QString::fromStdString(name).size());
    std::printf("%s%*s", name.c_str(), characters < kNameWidth ? kNameWidth - characters : 1, "");
}

void PrintTable(const Timings& timings, const std::vector<int>& lengths) {
    PrintName("step (ms)");
    for (int length : lengths) {
        std::printf("%12d", length);
    }
    for (std::size_t i = 1; i < lengths.size(); ++i) {
        std::printf("%10s", "growth");
    }
    std::printf("\n");
    for (const auto& [step, byLength] : timings) {
        PrintName(step);
        for (int length : lengths) {
            std::printf("%12.1f", byLength.at(length));
        }
        for (std::size_t i = 1; i < lengths.size(); ++i) {
            std::printf("%9.1fx", byLength.at(lengths[i]) / byLength.at(lengths[i - 1]));
        }
        std::printf("\n");
    }
}

std::vector<int> LengthsFrom(int argc, char* argv[]) {
    std::vector<int> lengths;
    for (int i = 1; i < argc; ++i) {
        lengths.push_back(std::stoi(argv[i]));
    }
    if (lengths.empty()) {
        lengths = {10'000, 100'000, 1'000'000};
    }
    return lengths;
}

int Run(const std::vector<int>& lengths) {
    QTemporaryDir folder;
    TForm1 form;
    ShowCentredOnPrimaryScreen(form);
    form.activateWindow();
    QCoreApplication::processEvents();
    Timings timings;
    for (int length : lengths) {
        RunNumber(form, folder.path(), length, timings);
        RunRejected(form, folder.path(), length, timings);
        RunLogLine(form, folder.path(), length, true, timings);
        RunLogLine(form, folder.path(), length, false, timings);
        std::fprintf(stderr, "length %d done\n", length);
    }
    PrintTable(timings, lengths);
    return 0;
}

}  // namespace
}  // namespace trov

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    trov::TApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    trov::SetDecimalSeparator('.');
    return trov::Run(trov::LengthsFrom(argc, argv));
}
