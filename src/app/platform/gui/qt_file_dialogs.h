#pragma once

#include "platform/file_dialogs.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace veyra {

// File dialogs over QFileDialog, opened window-modal with open() and awaited through their
// finished signal, so the event loop keeps running while the user chooses.
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parentWindow);

    QCoro::Task<std::optional<QString>> openFile(QString title, QStringList filters) override;
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                 QStringList filters) override;

private:
    QFileDialog* makeDialog(const QString& title, const QStringList& filters) const;
    static QCoro::Task<std::optional<QString>> choose(QFileDialog* dialog);

    QPointer<QWidget> m_parentWindow;
};

}  // namespace veyra
