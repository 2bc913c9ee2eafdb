/*
 * Shows Qt file dialogs without blocking the caller. makeDialog builds a dialog under the parent
 * window, openFile and saveFile set its mode, and choose opens it and awaits DialogOutcome's
 * decided signal, completing with the first selected path.
 */
#include "platform/gui/qt_file_dialogs.h"

#include "platform/gui/dialog_outcome.h"

#include <QCoroSignal>
#include <QFileDialog>

namespace veyra {

QtFileDialogs::QtFileDialogs(QWidget* parentWindow) : m_parentWindow(parentWindow) {}

QCoro::Task<std::optional<QString>> QtFileDialogs::openFile(QString title, QStringList filters) {
    QFileDialog* dialog = makeDialog(title, filters);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    const std::optional<QString> path = co_await choose(dialog);
    co_return path;
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFile(QString title, QString suggestedName,
                                                            QStringList filters) {
    QFileDialog* dialog = makeDialog(title, filters);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!suggestedName.isEmpty()) {
        dialog->selectFile(suggestedName);
    }
    const std::optional<QString> path = co_await choose(dialog);
    co_return path;
}

QFileDialog* QtFileDialogs::makeDialog(const QString& title, const QStringList& filters) const {
    auto* dialog = new QFileDialog(m_parentWindow.data(), title);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
    }
    return dialog;
}

QCoro::Task<std::optional<QString>> QtFileDialogs::choose(QFileDialog* dialog) {
    // The outcome lives in the coroutine frame and is connected before open(), so no result can be
    // missed. It also fires when the dialog is destroyed along with its parent.
    DialogOutcome outcome(dialog);
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    co_await qCoro(&outcome, &DialogOutcome::decided);
    // The dialog may already have been deleted along with its parent, so it is scheduled for
    // deletion only if it still exists.
    if (guard) {
        guard->deleteLater();
    }
    // A rejection, destruction before a choice, and an empty selection all give no path.
    if (!outcome.accepted() || outcome.selectedFiles().isEmpty()) {
        co_return std::nullopt;
    }
    co_return outcome.selectedFiles().first();
}

}  // namespace veyra
