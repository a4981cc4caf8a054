// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Tests of "Сохранить" and its save dialog on the offscreen platform: the dialog's settings,
// Cancel, the bytes a confirmed save writes, and a file that cannot be created.
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include <trov/NumberText.h>
#include <trov/detail/FloatControl.h>

#include "AppTestSupport.h"
#include "Application.h"
#include "AuthorContact.h"
#include "Controls.h"
#include "LogArea.h"
#include "SaveDialog.h"
#include "Unit1.h"
#include "WindowPlacement.h"

namespace trov {
namespace {

// The result log of A = 2, B = 3 with the separator ",", in code page 1251.
const QByteArray kWorkedExample = QByteArray::fromHex(
    "f7e8f1ebee20413d320d0a"
    "f7e8f1ebee20423d330d0a"
    "35202d20f1f3ecece00d0a"
    "2d31202d20f0e0e7edeef1f2fc0d0a"
    "36202d20eff0eee8e7e2e5e4e5ede8e50d0a"
    "302c363636363636363636363636363637202d20f7e0f1f2edeee50d0a");

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QLineEdit* FileNameBox(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QPushButton* SaveButton(QFileDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
}

}  // namespace

class SaveTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<QTemporaryDir> folder_;
    char savedSeparator_ = '.';

    QString InFolder(const QString& name) const { return folder_->filePath(name); }

    // Runs the Save command (by `start`, "Сохранить" by default) and, in the dialog, types
    // `typed` into the file-name box and confirms it, or presses Esc when typed is empty.
    // Returns false when no dialog showed.
    bool SaveAs(const QString& typed, std::function<void()> start = {}) {
        if (!start) {
            start = [this] { test::Click(form_->Button5); };
        }
        return test::WithModal(start, [typed](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            if (typed.isEmpty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            QLineEdit* name = FileNameBox(dialog);
            QVERIFY(name);
            // Put in at once, as pasted. (Typed key by key while the offscreen platform gives
            // the focus to the completion popup, the dialog would select each folder on the way.)
            // The box has the focus, as when the user types: only then does the dialog drop the
            // file still selected in its list, which would otherwise be the one chosen.
            name->setFocus();
            QTRY_VERIFY(name->hasFocus());
            name->setText(typed);
            QMetaObject::invokeMethod(dialog, "accept");  // the Save button
        });
    }

private slots:
    void init() {
        savedSeparator_ = DecimalSeparator();
        SetDecimalSeparator(',');
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        form_ = std::make_unique<TForm1>();
        ShowCentredOnPrimaryScreen(*form_);
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    void cleanup() {
        form_.reset();
        folder_.reset();
        SetDecimalSeparator(savedSeparator_);
    }

    void nameFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("description is the pattern") << "*.txt|*.txt" << QStringList{"*.txt"};
        QTest::newRow("described type") << "Text|*.txt" << QStringList{"Text (*.txt)"};
        QTest::newRow("two types, several patterns")
            << "Logs|*.txt;*.log|All|*" << QStringList{"Logs (*.txt *.log)", "All (*)"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("description without pattern") << "Text" << QStringList{};
    }

    void nameFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        QCOMPARE(NameFiltersFrom(filter), shown);
    }

    void dialogSettings() {
        const QRect monitor = form_->screen()->geometry();
        const bool opened = test::WithModal(
            [this] { test::Click(form_->Button5); },
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                QVERIFY(dialog);
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Посетите наш сайт - ") +
                                                    QString::fromUtf8(kAuthorSiteName));
                QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
                QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
                QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
                QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
                QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("*.txt")});
                QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("*.txt"));
                QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
                QCOMPARE(FileNameBox(dialog)->text(), QStringLiteral("trov_resault"));
                // Placed with its frame, as the window system draws it.
                QCOMPARE(dialog->pos(), SaveDialogTopLeft(monitor, dialog->frameGeometry().size()));
                dialog->reject();
            });
        QVERIFY(opened);
    }

    // Cancel, Esc or the close box: nothing written, nothing shown, the name kept.
    void cancelWritesNothing() {
        test::BoxRecorder boxes;
        const QStringList before = QDir(QDir::currentPath()).entryList(QDir::Files);
        QVERIFY(SaveAs(QString()));
        QCOMPARE(boxes.boxes.size(), size_t{0});
        QCOMPARE(form_->SaveDialog1->FileName, QStringLiteral("trov_resault"));
        QCOMPARE(QDir(QDir::currentPath()).entryList(QDir::Files), before);
        const bool closed = test::WithModal([this] { test::Click(form_->Button5); },
                                            [](QWidget* modal) { modal->close(); });
        QVERIFY(closed);
        QCOMPARE(form_->SaveDialog1->FileName, QStringLiteral("trov_resault"));
        QCOMPARE(boxes.boxes.size(), size_t{0});
    }

    void savesTheStartLines() {
        test::BoxRecorder boxes;
        QVERIFY(SaveAs(InFolder(QStringLiteral("start.txt"))));
        QCOMPARE(boxes.boxes.size(), size_t{0});
        QCOMPARE(ReadAll(InFolder(QStringLiteral("start.txt"))),
                 QByteArray(kAuthorSiteName) + "\r\n" + QByteArray(kAuthorEmail) + "\r\n");
    }

    // The log of 2 and 3 with the separator ",": 95 bytes; the name typed without extension gets
    // ".txt"; the next opening shows the full path of that file; the button and the menu item do
    // the same.
    void savesTheLogOfTwoAndThree_data() {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("button") << false;
        QTest::newRow("menu item") << true;
    }

    void savesTheLogOfTwoAndThree() {
        QFETCH(bool, fromMenu);
        test::BoxRecorder boxes;
        form_->Edit1->setText(QStringLiteral("2"));
        form_->Edit2->setText(QStringLiteral("3"));
        test::Click(form_->Button1);
        const QString target = InFolder(QStringLiteral("result.txt"));
        const QString typed = InFolder(QStringLiteral("result"));
        if (fromMenu) {
            QVERIFY(SaveAs(typed, [this] { test::Choose(form_->N4); }));
        } else {
            QVERIFY(SaveAs(typed));
        }
        QCOMPARE(boxes.boxes.size(), size_t{0});
        QCOMPARE(form_->SaveDialog1->FileName, target);
        const QByteArray saved = ReadAll(target);
        QCOMPARE(saved.size(), 95);
        QCOMPARE(saved, kWorkedExample);
        QVERIFY(saved.startsWith(QByteArray::fromHex("f7e8f1ebee20413d320d0a")));

        QString shownPath;
        QVERIFY(test::WithModal([this] { test::Click(form_->Button5); },
                                [&](QWidget* modal) {
                                    auto* dialog = qobject_cast<QFileDialog*>(modal);
                                    shownPath = dialog->selectedFiles().value(0);
                                    dialog->reject();
                                }));
        QCOMPARE(shownPath, target);
        QCOMPARE(form_->SaveDialog1->FileName, target);
    }

    // A failed calculation leaves the log, and so the saved file, as it was before it; Reset
    // brings back the two start lines.
    void savesTheLogAfterAFailedCalculationAndAfterReset() {
        test::BoxRecorder boxes;
        form_->Edit1->setText(QStringLiteral("2"));
        form_->Edit2->setText(QStringLiteral("3"));
        test::Click(form_->Button1);
        form_->Edit2->setText(QStringLiteral("0"));
        test::Click(form_->Button1);  // division by zero
        QCOMPARE(boxes.boxes.size(), size_t{1});
        QVERIFY(SaveAs(InFolder(QStringLiteral("failed.txt"))));
        QCOMPARE(ReadAll(InFolder(QStringLiteral("failed.txt"))), kWorkedExample);

        test::Click(form_->Button2);
        QVERIFY(SaveAs(InFolder(QStringLiteral("reset.txt"))));
        QCOMPARE(ReadAll(InFolder(QStringLiteral("reset.txt"))),
                 QByteArray(kAuthorSiteName) + "\r\n" + QByteArray(kAuthorEmail) + "\r\n");
    }

    // An existing file is replaced without a question, and nothing of a longer old content
    // remains.
    void replacesAnExistingFile() {
        const QString target = InFolder(QStringLiteral("old.txt"));
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(4096, 'x'));
        }
        QVERIFY(SaveAs(target));
        QCOMPARE(ReadAll(target),
                 QByteArray(kAuthorSiteName) + "\r\n" + QByteArray(kAuthorEmail) + "\r\n");
    }

    // What the user typed into the log area is saved as it stands, also without a final
    // line break; an emptied log gives an empty file.
    void savesTheLogAreaAsItStands_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("typed lines, no final break")
            << QStringLiteral("один\nдва") << QByteArray("\xEE\xE4\xE8\xED\r\n\xE4\xE2\xE0");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("character the code page lacks")
            << QStringLiteral("a€✓") << QByteArray("a\x88?");
    }

    void savesTheLogAreaAsItStands() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        form_->Memo1->setPlainText(text);
        const QString target = InFolder(QStringLiteral("typed.txt"));
        QVERIFY(SaveAs(target));
        QCOMPARE(ReadAll(target), bytes);
    }

    // A file that cannot be created: the create error in the error box; the dialog's name
    // already holds the new path; log, boxes and labels unchanged.
    void createErrorReachesTheErrorBox() {
        test::BoxRecorder boxes;
        const QString target = InFolder(QStringLiteral("missing/result.txt"));
        const QString logBefore = form_->Memo1->Text();
        form_->Button5->setFocus();
        QVERIFY(SaveAs(target));
        QCOMPARE(boxes.boxes.size(), size_t{1});
        QCOMPARE(
            boxes.boxes[0].text,
            QStringLiteral("Cannot create file \"%1\". No such file or directory.").arg(target));
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("TROV v1.0 by YELK"));
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(form_->SaveDialog1->FileName, target);
        QCOMPARE(form_->Memo1->Text(), logBefore);
        QVERIFY(!QFile::exists(target));
        QTRY_COMPARE(QApplication::focusWidget(), form_->Button5);
    }

    // After the create error for a path in a missing folder, the next "Сохранить" aims at the
    // same path: confirming it unchanged reports the same full path again, and nothing is
    // written anywhere else.
    void failedSaveKeepsItsAim_data() {
        QTest::addColumn<QString>("missing");
        QTest::newRow("folder missing") << "none/x.txt";
        QTest::newRow("two folders missing") << "none/sub/x.txt";
    }

    void failedSaveKeepsItsAim() {
        QFETCH(QString, missing);
        test::BoxRecorder boxes;
        const QString target = InFolder(missing);
        const QString error =
            QStringLiteral("Cannot create file \"%1\". No such file or directory.").arg(target);
        QVERIFY(SaveAs(target));
        QCOMPARE(boxes.boxes.size(), size_t{1});
        QCOMPARE(boxes.boxes[0].text, error);

        QString shown;
        QVERIFY(test::WithModal([this] { test::Click(form_->Button5); },
                                [&](QWidget* modal) {
                                    auto* dialog = qobject_cast<QFileDialog*>(modal);
                                    QVERIFY(dialog);
                                    shown = dialog->selectedFiles().value(0);
                                    QMetaObject::invokeMethod(dialog, "accept");
                                }));
        QCOMPARE(shown, target);
        QCOMPARE(boxes.boxes.size(), size_t{2});
        QCOMPARE(boxes.boxes[1].text, error);
        QCOMPARE(form_->SaveDialog1->FileName, target);
        QCOMPARE(QDir(folder_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{});
    }

    // A name longer than a file name can be, counted in bytes: the dialog says why it cannot
    // save it, greys out "Сохранить" and takes no confirmation (Enter, accept); a name that
    // fits is neither explained nor refused.
    void tooLongANameIsExplained_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("explained");
        QTest::newRow("251 characters, .txt appended") << QString(251, u'a') << false;
        QTest::newRow("252 characters, .txt appended") << QString(252, u'a') << true;
        QTest::newRow("253 characters") << QString(253, u'a') << true;
        QTest::newRow("255 characters with extension")
            << QString(251, u'a') + QStringLiteral(".txt") << false;
        QTest::newRow("Cyrillic, 2 bytes each") << QString(130, u'ж') << true;
        QTest::newRow("Cyrillic, 252 bytes, .txt appended") << QString(126, u'я') << true;
        QTest::newRow("Cyrillic, 250 bytes, .txt appended") << QString(125, u'я') << false;
        QTest::newRow("short") << QStringLiteral("report") << false;
    }

    void tooLongANameIsExplained() {
        QFETCH(QString, typed);
        QFETCH(bool, explained);
        QString hint;
        bool visible = false;
        bool saveEnabled = false;
        bool stillOpen = false;
        QVERIFY(test::WithModal([this] { test::Click(form_->Button5); },
                                [&](QWidget* modal) {
                                    auto* dialog = qobject_cast<QFileDialog*>(modal);
                                    QVERIFY(dialog);
                                    dialog->setDirectory(folder_->path());
                                    QLineEdit* name = FileNameBox(dialog);
                                    name->setFocus();
                                    name->setText(typed);
                                    auto* label = dialog->findChild<QLabel*>(
                                        QStringLiteral("fileNameLengthHint"));
                                    QVERIFY(label);
                                    hint = label->text();
                                    visible = label->isVisible();
                                    saveEnabled = SaveButton(dialog)->isEnabled();
                                    if (explained) {
                                        QTest::keyClick(name, Qt::Key_Return);
                                        QMetaObject::invokeMethod(dialog, "accept");
                                        stillOpen = dialog->isVisible();
                                    }
                                    dialog->reject();
                                }));
        QCOMPARE(visible, explained);
        QCOMPARE(hint.contains(QStringLiteral("слишком длинное")), explained);
        QCOMPARE(saveEnabled, !explained);
        QCOMPARE(stillOpen, explained);
        QCOMPARE(QDir(folder_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{});
    }

    // The file dialog leaves nothing in the user's settings: no history, no last folder.
    void dialogWritesNoSettings() {
        QTemporaryDir settings;
        QVERIFY(settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QVERIFY(SaveAs(InFolder(QStringLiteral("saved.txt"))));
        QVERIFY(QFile::exists(InFolder(QStringLiteral("saved.txt"))));
        QVERIFY(SaveAs(QString()));  // a cancelled dialog too
        QCOMPARE(QDir(settings.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{});
    }

    // Whatever the dialog does to the floating-point control words is undone afterwards.
    void dialogKeepsTheFloatingPointControl() {
        const std::uint16_t before = X87ControlWord();
        const std::uint16_t reduced = (before & ~0x0300) | 0x0200;  // 53-bit precision
        QVERIFY(test::WithModal([this] { test::Click(form_->Button5); },
                                [reduced](QWidget* modal) {
                                    SetX87ControlWord(reduced);
                                    modal->close();
                                }));
        QCOMPARE(X87ControlWord(), before);
    }
};

}  // namespace trov

TROV_APP_TEST_MAIN(trov::SaveTest)
#include "SaveTest.moc"
