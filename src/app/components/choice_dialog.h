#pragma once

#include <QList>

#include "components/modal_overlay.h"

class QLabel;

namespace veyra {

class RadioRow;

// A centred dialog card with a title and a column of radio rows, the current one marked.
// Choosing a row closes it with that row's index; an outside click or Escape dismisses it
// (kDismissed) and changes nothing.
class ChoiceDialog : public ModalOverlay {
    Q_OBJECT
public:
    ChoiceDialog(QWidget* anchor, const QString& title, const QStringList& choices, int current);

    QString title() const;
    const QList<RadioRow*>& rows() const { return m_rows; }

protected:
    QRect panelGeometry(qreal progress) const override;

private:
    QLabel* m_title;
    QList<RadioRow*> m_rows;
};

}  // namespace veyra
