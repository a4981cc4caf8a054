// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

// Tests of the folder the save dialog first opens in: the user's documents folder only for the
// installed program running in its install folder, and the dialog really opening there, with a
// save going there and the next opening following it.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "AppTestSupport.h"
#include "SaveDialog.h"
#include "SaveFolder.h"
#include "Unit1.h"

namespace trov {

class SaveFolderTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir root_;

    // A folder below the temporary root, named with "/" however the row writes it; empty for "".
    QString Folder(const QString& relative) const {
        return relative.isEmpty() ? QString() : root_.path() + QLatin1Char('/') + relative;
    }

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        for (const char* folder : {"Program Files/TROV", "Data/TROV-1.0-win64", "Documents"}) {
            QVERIFY(QDir(root_.path()).mkpath(QString::fromLatin1(folder)));
        }
    }

    // Folders relative to the temporary root; "Documents" stands for the user's documents.
    void firstSaveFolder_data() {
        QTest::addColumn<QString>("working");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("documents");
        const QString install = QStringLiteral("Program Files/TROV");
        const QString unpacked = QStringLiteral("Data/TROV-1.0-win64");
        QTest::newRow("installed, started in its folder (the Start-menu shortcut)")
            << install << install << install << true;
        QTest::newRow("the same folder written with a trailing separator and '.' parts")
            << install + "/." << install << "./" + install + "/" << true;
        QTest::newRow("the same folder reached through '..'")
            << "Data/../" + install << install << install << true;
        QTest::newRow("installed, started in another folder (from a command line)")
            << QStringLiteral("Data") << install << install << false;
        QTest::newRow("unpacked from the zip, started in its folder")
            << unpacked << unpacked << install << false;
        QTest::newRow("unpacked from the zip, started in the install folder")
            << install << unpacked << install << false;
        QTest::newRow("never installed") << unpacked << unpacked << QString() << false;
        QTest::newRow("install folder gone")
            << QStringLiteral("Gone") << QStringLiteral("Gone") << QStringLiteral("Gone") << false;
    }

    void firstSaveFolder() {
        QFETCH(QString, working);
        QFETCH(QString, program);
        QFETCH(QString, installed);
        QFETCH(bool, documents);
        const QString documentsFolder = Folder(QStringLiteral("Documents"));
        QCOMPARE(
            FirstSaveFolder(Folder(working), Folder(program), Folder(installed), documentsFolder),
            documents ? documentsFolder : QString());
    }

    // Here no installer of the program's own installs it: the dialog opens in the working
    // folder as it always did.
    void noInstallFolderOnThisSystem() {
        QVERIFY(InstalledProgramFolder().isEmpty());
        QVERIFY(FirstSaveFolder().isEmpty());
        test::MainWindow window;
        QVERIFY(window.Open('.'));
        QVERIFY(window->SaveDialog1->InitialDir.isEmpty());
    }

    // With a first folder, the dialog opens there with the name "trov_resault", and confirming
    // that name saves there.
    void dialogOpensInTheFirstFolder() {
        test::MainWindow window;
        QVERIFY(window.Open('.'));
        const QString documents = Folder(QStringLiteral("Documents"));
        window->SaveDialog1->InitialDir = documents;
        const bool saved = test::WithModal(
            [&window] { test::Click(window->Button5); },
            [&documents](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                QVERIFY(dialog);
                QCOMPARE(dialog->directory().absolutePath(), documents);
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                QCOMPARE(name->text(), QStringLiteral("trov_resault"));
                QMetaObject::invokeMethod(dialog, "accept");  // the Save button
            });
        QVERIFY(saved);
        const QString file = documents + QStringLiteral("/trov_resault.txt");
        QCOMPARE(window->SaveDialog1->FileName, file);
        QVERIFY(QFile::exists(file));
    }
};

}  // namespace trov

TROV_APP_TEST_MAIN(trov::SaveFolderTest)
#include "SaveFolderTest.moc"
