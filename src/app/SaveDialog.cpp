// SPDX-FileCopyrightText: 2026 YELK
// SPDX-License-Identifier: MIT

#include "SaveDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <algorithm>

#include <trov/FloatControl.h>

#include "FileNames.h"
#include "MessageBox.h"
#include "SystemServices.h"
#include "WindowPlacement.h"

namespace trov {
namespace {

// The file dialog keeps its history, its last folder and its view in the user settings of
// "QtProject" when it is destroyed. The program keeps no state between runs, so those settings
// are pointed at a place below a device, where no folder can be made: reading finds nothing
// and writing fails without a word. (On Windows the user settings are the registry, which no
// path redirects: the program shows the system's own dialog there and never this one.)
constexpr char kNoSettings[] = "/dev/null/trov-keeps-no-settings";

void KeepDialogStateOutOfTheUserSettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromLatin1(kNoSettings));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromLatin1(kNoSettings));
}

// Why the name in the file-name box cannot be saved under: a sentence for the user while it is
// longer than its folder accepts, counted in the bytes the file system stores; empty otherwise.
// The one rule behind the hint, the state of "Сохранить" and the dialog's acceptance.
QString NameLengthProblem(const QFileDialog& dialog) {
    return FileNameLengthProblem(dialog.selectedFiles().value(0));
}

// The dialog's own check counts characters, not bytes: it keeps "Сохранить" enabled for a
// Cyrillic name that is too long. Whenever the dialog enables the button, the byte rule may
// grey it out again.
class TNameLengthGuard : public QObject {
public:
    TNameLengthGuard(QFileDialog& dialog, QPushButton* save)
        : QObject(&dialog), dialog_(dialog), save_(save) {
        save_->installEventFilter(this);
    }

    void Update() {
        if (save_->isEnabled() && !NameLengthProblem(dialog_).isEmpty()) {
            save_->setEnabled(false);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == save_ && event->type() == QEvent::EnabledChange) {
            Update();
        }
        return false;
    }

private:
    QFileDialog& dialog_;
    QPushButton* save_;
};

// A line under the file-name box that says why "Сохранить" is greyed out while the name is
// longer than a file name can be.
void AddNameLengthHint(QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    if (!name || !grid || !save) {
        return;
    }
    auto* hint = new QLabel(&dialog);
    hint->setObjectName(QStringLiteral("fileNameLengthHint"));
    hint->setWordWrap(true);
    hint->hide();
    grid->addWidget(hint, grid->rowCount(), 0, 1, grid->columnCount());
    auto* guard = new TNameLengthGuard(dialog, save);
    const auto update = [&dialog, hint, guard] {
        const QString why = NameLengthProblem(dialog);
        hint->setText(why);
        hint->setVisible(!why.isEmpty());
        guard->Update();
    };
    QObject::connect(name, &QLineEdit::textChanged, hint, update);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, hint, update);
    QObject::connect(&dialog, &QFileDialog::filterSelected, hint, update);
}

// The file dialog that accepts no name longer than its folder takes, however it is confirmed
// (the button, Enter, a double click).
class TFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        if (NameLengthProblem(*this).isEmpty()) {
            QFileDialog::accept();
        }
    }
};

}  // namespace

QStringList NameFiltersFrom(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(description == parts[i + 1]
                           ? patterns
                           : QStringLiteral("%1 (%2)").arg(description, patterns));
    }
    return filters;
}

TSaveDialog::TSaveDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

void TSaveDialog::Configure(QFileDialog& dialog, const QStringList& filters) const {
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(FilterIndex - 1, filters.first()));
    }
    dialog.setDefaultSuffix(DefaultExt);
    if (!InitialDir.isEmpty()) {
        dialog.setDirectory(InitialDir);
    }
    // A full path whose folder is missing (the last save failed there) is shown from the
    // nearest folder that exists, so that confirming it aims at the same path again.
    const QString folder = NearestExistingFolder(FileName);
    if (!folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    dialog.selectFile(FileName);
    AddNameLengthHint(dialog);
}

bool TSaveDialog::Execute() {
    // The dialog and the libraries it loads may change the floating-point control words.
    const SavedFloatControl keepFloatControl;
    const TActivationKeeper keepActivation;
    return HasSystemSaveDialog() ? ExecuteSystemDialog() : ExecuteToolkitDialog();
}

bool TSaveDialog::ExecuteSystemDialog() {
    // The folder of the last path chosen, or where nothing was chosen yet the folder given, or
    // else the working folder, which a name without a folder is relative to.
    QString folder = NearestExistingFolder(FileName);
    if (folder.isEmpty()) {
        folder = InitialDir.isEmpty() ? QDir::currentPath() : InitialDir;
    }
    const SaveDialogRequest request{Title,  FileName,    DefaultExt,
                                    Filter, FilterIndex, QDir::toNativeSeparators(folder)};
    const std::optional<SaveDialogChoice> choice = RunSystemSaveDialog(request, owner_);
    if (!choice || choice->fileName.isEmpty()) {
        return false;
    }
    FileName = choice->fileName;
    FilterIndex = choice->filterIndex;
    return true;
}

bool TSaveDialog::ExecuteToolkitDialog() {
    KeepDialogStateOutOfTheUserSettings();

    TFileDialog dialog(owner_, Title);
    const QStringList filters = NameFiltersFrom(Filter);
    Configure(dialog, filters);
    PlaceSaveDialog(dialog, owner_);

    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return false;
    }
    FileName = chosen.first();
    FilterIndex = std::max<int>(1, filters.indexOf(dialog.selectedNameFilter()) + 1);
    return true;
}

}  // namespace trov
