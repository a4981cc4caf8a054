// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Widget tests of what ties the program to the desktop: the application id, Qt's own texts in
// the user's language, F10 for the menu bar, copying a result, what screen readers are told,
// and the About window's link from the keyboard.
#include <QAccessible>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTranslator>
#include <QtTest>
#include <memory>
#include <utility>
#include <vector>

#include "Announcement.h"
#include "AppTestSupport.h"
#include "Application.h"
#include "BrowseUrl.h"
#include "Controls.h"
#include "LinkLabel.h"
#include "OkButton.h"
#include "ResultSelection.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WindowPlacement.h"

namespace trov {

using test::Click;
using test::WithModal;
namespace {

QString WithoutMnemonic(QString text) {
    text.remove(QLatin1Char('&'));
    return text.section(QLatin1Char('\t'), 0, 0);  // without the shortcut shown after a tab
}

// Opens the widget's context menu as a right click does.
QMenu* OpenContextMenu(QWidget* widget) {
    const QPoint where = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, widget->mapToGlobal(where));
    QApplication::sendEvent(widget, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Opens the widget's context menu, returns its items' texts and closes it.
QStringList ContextMenuTexts(QWidget* widget) {
    QStringList texts;
    if (QMenu* menu = OpenContextMenu(widget)) {
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                texts << WithoutMnemonic(action->text());
            }
        }
        menu->close();
    }
    return texts;
}

bool HasCyrillic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x400 && c.unicode() < 0x500; });
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form_;

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form_->windowHandle(), key, modifiers);
    }

    void ShowMain() {
        form_ = std::make_unique<TForm1>();
        ShowCentredOnPrimaryScreen(*form_);
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    void CalculateWith(const QString& a, const QString& b) {
        form_->Edit1->setText(a);
        form_->Edit2->setText(b);
        Click(form_->Button1);
    }

private slots:
    void cleanup() { form_.reset(); }

    void desktopFileName() {
        JoinDesktop();
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(TROV_APP_ID));
        QFile entry(QStringLiteral(TROV_PACKAGING_DIR "/") + QString::fromLatin1(kDesktopFileName) +
                    QStringLiteral(".desktop"));
        QVERIFY2(entry.open(QIODevice::ReadOnly), qPrintable(entry.fileName()));
        const QByteArray text = entry.readAll();
        // The window class on X11 is the program's file name.
        QVERIFY(text.contains("\nExec=trov\n"));
        QVERIFY(text.contains("\nStartupWMClass=trov\n"));
        // Its icon is installed under the same id.
        QVERIFY(text.contains("\nIcon=" TROV_APP_ID "\n"));
    }

    // Under a Russian locale the file dialog and the context menus speak Russian.
    void qtTextsInRussian() {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFile::exists(folder + QStringLiteral("/qtbase_ru.qm"))) {
            QSKIP("qtbase_ru.qm is not installed (Debian package qt6-translations-l10n)");
        }
        QTranslator* translator = InstallQtTranslations(QLocale(QLocale::Russian), folder);
        QVERIFY(translator);
        const auto removeTranslator = qScopeGuard([translator] {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        });

        QFileDialog dialog(nullptr, QStringLiteral("Сохранить как"));
        dialog.setOptions(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QStringList texts;
        for (const QAbstractButton* button : buttons->buttons()) {
            texts << WithoutMnemonic(button->text());
        }
        QVERIFY2(texts.contains(QStringLiteral("Сохранить")), qPrintable(texts.join(',')));
        QVERIFY2(texts.contains(QStringLiteral("Отмена")), qPrintable(texts.join(',')));

        ShowMain();
        const QStringList editMenu = ContextMenuTexts(form_->Edit1);
        QVERIFY(editMenu.size() >= 5);
        for (const QString& item : editMenu) {
            QVERIFY2(HasCyrillic(item), qPrintable(editMenu.join(',')));
        }
        CalculateWith(QStringLiteral("2"), QStringLiteral("3"));
        form_->Label1->setSelection(0, 1);
        const QStringList resultMenu = ContextMenuTexts(form_->Label1);
        QCOMPARE(resultMenu,
                 (QStringList{QStringLiteral("Копировать"), QStringLiteral("Выделить всё")}));
    }

    void noTranslationsForAnUnknownLanguage() {
        QVERIFY(!InstallQtTranslations(QLocale(QLocale::Russian), QStringLiteral("/nonexistent")));
    }

    // F10 highlights the first menu; Enter opens it at its first item; Enter runs "Считать".
    void f10OpensTheMenuBar() {
        ShowMain();
        form_->Edit1->setText(QStringLiteral("2"));
        form_->Edit2->setText(QStringLiteral("3"));
        Press(Qt::Key_F10);
        QCOMPARE(form_->MainMenu1->activeAction(), form_->N1->menuAction());
        QVERIFY(!form_->N1->isVisible());
        Press(Qt::Key_Return);
        QTRY_VERIFY(form_->N1->isVisible());
        QCOMPARE(form_->N1->activeAction(), form_->N2);
        Press(Qt::Key_Return);
        QTRY_COMPARE(form_->Label1->text(), QStringLiteral("5 - сумма"));
    }

    void f10AgainLeavesTheMenuBar() {
        ShowMain();
        Press(Qt::Key_F10);
        QVERIFY(form_->MainMenu1->activeAction());
        Press(Qt::Key_F10);
        QVERIFY(!form_->MainMenu1->activeAction());
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        // Down opens the first menu too.
        Press(Qt::Key_F10);
        Press(Qt::Key_Down);
        QTRY_VERIFY(form_->N1->isVisible());
        QCOMPARE(form_->N1->activeAction(), form_->N2);
        Press(Qt::Key_Escape);
        Press(Qt::Key_Escape);
        QTRY_VERIFY(!form_->N1->isVisible());
    }

    // The About window's keys stay its own: F10 there leaves the main menu alone.
    void f10OnlyInTheMainWindow() {
        ShowMain();
        TForm2 about(form_.get());
        const bool shown = WithModal([&] { about.ShowModal(); },
                                     [&](QWidget* modal) {
                                         QTRY_VERIFY(modal->isActiveWindow());
                                         QTest::keyClick(modal->windowHandle(), Qt::Key_F10);
                                         QVERIFY(!form_->MainMenu1->activeAction());
                                         modal->close();
                                     });
        QVERIFY(shown);
    }

    void copyAResult_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("number");
        QTest::newRow("sum") << "2"
                             << "3"
                             << "Label1"
                             << "5";
        QTest::newRow("negative difference") << "2"
                                             << "3"
                                             << "Label3"
                                             << "-1";
        QTest::newRow("long quotient") << "2"
                                       << "3"
                                       << "Label6"
                                       << "0.666666666666667";
        QTest::newRow("product cut off at the group's edge") << "-1.23456789012345E-300"
                                                             << "3"
                                                             << "Label2"
                                                             << "-3.70370367037035E-300";
    }

    // A double click selects the number, Ctrl+C copies it; Tab still skips the label.
    void copyAResult() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, label);
        QFETCH(QString, number);
        ShowMain();
        CalculateWith(a, b);
        auto* result = form_->findChild<QLabel*>(label);
        QVERIFY(result->text().startsWith(number + QStringLiteral(" - ")));
        QTest::mouseDClick(result, Qt::LeftButton, {}, QPoint(4, result->height() / 2));
        QCOMPARE(result->selectedText(), number);
        QCOMPARE(QApplication::focusWidget(), result);
        QGuiApplication::clipboard()->clear();
        Press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), number);
        // Tab goes on from the label into the usual cycle, never onto a label.
        for (int i = 0; i < 8; ++i) {
            Press(Qt::Key_Tab);
            QVERIFY(!qobject_cast<QLabel*>(QApplication::focusWidget()));
        }
    }

    // The result's context menu: Copy, enabled with a selection, and Select All.
    void contextMenuOfAResult() {
        ShowMain();
        CalculateWith(QStringLiteral("2"), QStringLiteral("3"));
        QLabel* result = form_->Label6;
        QMenu* menu = OpenContextMenu(result);
        QVERIFY(menu);
        QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 3);  // Copy, a separator, Select All
        QVERIFY(!items[0]->isEnabled());
        items[2]->trigger();
        menu->close();
        QCOMPARE(result->selectedText(), result->text());

        QTest::mouseDClick(result, Qt::LeftButton, {}, QPoint(4, result->height() / 2));
        menu = OpenContextMenu(result);
        QVERIFY(menu);
        items = menu->actions();
        QCOMPARE(WithoutMnemonic(items[0]->text()), QStringLiteral("Copy"));
        QVERIFY(items[0]->isEnabled());
        QGuiApplication::clipboard()->clear();
        items[0]->trigger();
        menu->close();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0.666666666666667"));
    }

    void numberLength_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("length");
        QTest::newRow("result") << "5 - сумма" << 1;
        QTest::newRow("negative exponent") << "-3,7E-300 - произведение" << 9;
        QTest::newRow("start caption") << "частное" << 7;
        QTest::newRow("empty") << "" << 0;
    }

    void numberLength() {
        QFETCH(QString, caption);
        QFETCH(int, length);
        QCOMPARE(NumberLength(caption), length);
    }

    // After "Считать" screen readers hear of the new results without the focus moving: a
    // notification object shows, named with the four results in the order they stand. A
    // calculation that fails after some results were shown tells of the results that stand;
    // one that fails before any says so in the error box alone.
    void calculationIsAnnounced() {
        ShowMain();
        QStringList heard;
        SetAnnouncementListener([&](const QString& text) { heard << text; });
        const auto restore = qScopeGuard([] { SetAnnouncementListener({}); });
        form_->Button1->setFocus();
        CalculateWith(QStringLiteral("2"), QStringLiteral("3"));
        const QString results = QStringLiteral(
            "5 - сумма, -1 - разность, 6 - произведение, 0.666666666666667 - частное");
        QCOMPARE(heard, QStringList{results});
        QCOMPARE(QApplication::focusWidget(), form_->Button1);

        QWidget* notification = AnnouncementOf(form_.get());
        QVERIFY(notification);
        QVERIFY(notification->isVisible());
        QVERIFY(notification->size().isEmpty());
        QCOMPARE(notification->focusPolicy(), Qt::NoFocus);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notification);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Notification);
        QCOMPARE(accessible->text(QAccessible::Name), results);

        test::BoxRecorder boxes;
        CalculateWith(QStringLiteral("x"), QStringLiteral("3"));
        QCOMPARE(boxes.boxes.size(), size_t{1});
        QCOMPARE(heard.size(), 1);

        CalculateWith(QStringLiteral("2"), QStringLiteral("0"));  // division by zero
        QCOMPARE(boxes.boxes.size(), size_t{2});
        const QString standing = QStringLiteral(
            "2 - сумма, 2 - разность, 0 - произведение, 0.666666666666667 - частное");
        QCOMPARE(heard, (QStringList{results, standing}));
        QCOMPARE(accessible->text(QAccessible::Name), standing);
    }

    // Alt or F10 makes the menu bar active before any menu opens: the first menu is drawn
    // highlighted, and plain again once the menu bar is left.
    void activeMenuBarShows_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Alt") << int(Qt::Key_Alt);
        QTest::newRow("F10") << int(Qt::Key_F10);
    }

    void activeMenuBarShows() {
        QFETCH(int, key);
        ShowMain();
        QMenuBar* bar = form_->MainMenu1;
        const QRect first = bar->actionGeometry(form_->N1->menuAction());
        const QImage before = bar->grab(first).toImage();
        if (key == Qt::Key_Alt) {
            QTest::keyPress(form_->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(form_->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
        } else {
            Press(Qt::Key_F10);
        }
        QCOMPARE(bar->activeAction(), form_->N1->menuAction());
        QVERIFY(!form_->N1->isVisible());
        QVERIFY(bar->grab(first).toImage() != before);
        Press(Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), form_->Edit1);
        QTRY_COMPARE(bar->grab(first).toImage(), before);
    }

    // Tab reaches the link; Enter or Space on it opens the mail and leaves the window open;
    // Enter elsewhere still presses OK.
    void linkFromTheKeyboard() {
        test::UrlRecorder urls;
        const QStringList& opened = urls.opened;
        TForm2 about;
        int result = -1;
        const bool shown = WithModal([&] { result = about.ShowModal(); },
                                     [&](QWidget* modal) {
                                         QWindow* window = modal->windowHandle();
                                         QTRY_VERIFY(modal->isActiveWindow());
                                         QCOMPARE(QApplication::focusWidget(), about.BitBtn1);
                                         QTest::keyClick(window, Qt::Key_Tab);
                                         QCOMPARE(QApplication::focusWidget(), about.Label5);
                                         QTest::keyClick(window, Qt::Key_Return);
                                         QTest::keyClick(window, Qt::Key_Space);
                                         QCOMPARE(opened.size(), 2);
                                         QVERIFY(about.isVisible());
                                         QTest::keyClick(window, Qt::Key_Tab);
                                         QCOMPARE(QApplication::focusWidget(), about.BitBtn1);
                                         QTest::keyClick(window, Qt::Key_Return);
                                     });
        QVERIFY(shown);
        QCOMPARE(result, TForm2::kResultOk);
        QVERIFY(opened.size() == 2 && opened.front().startsWith(QStringLiteral("mailto:")));
    }
};

}  // namespace trov

TROV_APP_TEST_MAIN(trov::DesktopTest)
#include "DesktopTest.moc"
