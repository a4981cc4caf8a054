#include "ApplicationMessageBox.h"

#include <utility>

#include "ActivationKeeper.h"
#include "MessageText.h"

namespace trov {
namespace {

MessageBoxPresenter& Presenter() {
    static MessageBoxPresenter presenter;
    return presenter;
}

}  // namespace

int ApplicationMessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon) {
    if (Presenter()) {
        return Presenter()(text, caption, icon);
    }
    const TActivationKeeper keepActivation;

    // Owned by the active window, so that it opens over it, on its monitor.
    QMessageBox box(icon, caption, QString(), QMessageBox::Ok, keepActivation.ActiveWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    SetMessageText(box, text);  // a long one by its start and end, the whole in details
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec();
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    Presenter() = std::move(presenter);
}

}  // namespace trov
