/*
 * Records a file dialog's result once. On finished, it stores acceptance and the selected files
 * and emits decided. If the dialog is destroyed first, decided is emitted with the rejected
 * defaults. m_decided keeps decided from firing twice.
 */
#include "platform/gui/dialog_outcome.h"

#include <QFileDialog>

namespace veyra {

DialogOutcome::DialogOutcome(QFileDialog* dialog) {
    QObject::connect(dialog, &QFileDialog::finished, this, [this, dialog](int result) {
        if (m_decided) {
            return;
        }
        m_decided = true;
        m_accepted = result == QDialog::Accepted;
        m_selectedFiles = dialog->selectedFiles();
        Q_EMIT decided();
    });
    QObject::connect(dialog, &QObject::destroyed, this, [this] {
        if (!m_decided) {
            m_decided = true;
            Q_EMIT decided();
        }
    });
}

}  // namespace veyra
