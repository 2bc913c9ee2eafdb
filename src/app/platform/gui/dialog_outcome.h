#pragma once

#include <QObject>
#include <QStringList>

class QFileDialog;

namespace veyra {

// Reports how a file dialog ended: accepted with its chosen files, or rejected, also when the
// dialog is destroyed (with its parent window) before the user decided.
class DialogOutcome : public QObject {
    Q_OBJECT
public:
    explicit DialogOutcome(QFileDialog* dialog);

    bool accepted() const { return m_accepted; }
    const QStringList& selectedFiles() const { return m_selectedFiles; }

Q_SIGNALS:
    void decided();

private:
    bool m_accepted = false;
    bool m_decided = false;
    QStringList m_selectedFiles;
};

}  // namespace veyra
