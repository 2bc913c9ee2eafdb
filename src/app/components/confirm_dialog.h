#pragma once

#include "components/button.h"
#include "components/modal_overlay.h"

class QHBoxLayout;
class QLabel;

namespace veyra {

// A centred dialog card over the window with a title, a message and a row of actions; each
// action closes it and reports its own result through `finished`. Outside clicks close it only
// when it is dismissible (reporting kDismissed); by default it is not.
class ConfirmDialog : public ModalOverlay {
    Q_OBJECT
public:
    ConfirmDialog(QWidget* anchor, const QString& title, const QString& message);

    // Actions appear left to right in the order added.
    Button* addAction(const QString& text, ButtonVariant variant, int result,
                      bool destructive = false);
    QString title() const;
    QString message() const;

protected:
    QRect panelGeometry(qreal progress) const override;

private:
    QLabel* m_title;
    QLabel* m_message;
    QHBoxLayout* m_actions;
};

}  // namespace veyra
