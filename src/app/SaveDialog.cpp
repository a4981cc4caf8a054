#include "SaveDialog.h"

#include <QFileDialog>
#include <algorithm>

#include <trov/FloatControl.h>

#include "MessageBox.h"
#include "WindowPlacement.h"

namespace trov {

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

bool TSaveDialog::Execute() {
    // The dialog and the libraries it loads may change the floating-point control words.
    const SavedFloatControl keepFloatControl;
    const TActivationKeeper keepActivation;

    QFileDialog dialog(owner_, Title);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    const QStringList filters = NameFiltersFrom(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(FilterIndex - 1, filters.first()));
    }
    dialog.setDefaultSuffix(DefaultExt);
    if (!InitialDir.isEmpty()) {
        dialog.setDirectory(InitialDir);
    }
    dialog.selectFile(FileName);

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
