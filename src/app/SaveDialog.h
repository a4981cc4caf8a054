// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace trov {

// The file-type list of a "description|pattern|description|pattern" filter as the file dialog
// shows it: a type whose description is its pattern is shown as the pattern alone, any other
// as "description (patterns)".
QStringList NameFiltersFrom(const QString& filter);

// The save-file dialog component: its settings, and Execute(), which shows the system's own
// save dialog modally with them where the program uses it (Windows, HasSystemSaveDialog), and
// the toolkit's file dialog elsewhere.
class TSaveDialog : public QObject {
    Q_OBJECT
public:
    // owner: the window on whose monitor the dialog opens, and which it stays above.
    explicit TSaveDialog(QWidget* owner);

    QString Title;
    // The name in the file-name box when the dialog opens; after a confirmed choice, the full
    // path chosen.
    QString FileName;
    QString DefaultExt;
    QString Filter;
    int FilterIndex = 1;  // counted from 1
    QString InitialDir;

    // Shows the dialog and waits for it. True when the user confirmed a name: FileName then
    // holds the full path chosen and FilterIndex the chosen file type. False on Cancel, Esc or
    // the close box, which change nothing. The floating-point control words are the same
    // afterwards as before.
    bool Execute();

private:
    // The system's own dialog (Windows), and the toolkit's widget (elsewhere).
    bool ExecuteSystemDialog();
    bool ExecuteToolkitDialog();
    void Configure(QFileDialog& dialog, const QStringList& filters) const;

    QPointer<QWidget> owner_;
};

}  // namespace trov
