#pragma once

#include "components/modal_overlay.h"
#include "panel/models/notice.h"

class QLabel;
class QTextEdit;

namespace veyra {

class Button;

// One channel notice in full: its category and age, the title (or "通知") and the content
// without its leading tag, selectable and scrollable, with one "关闭" action. Opening it marks
// nothing read; the callers do that first.
class NoticeDetailDialog : public ModalOverlay {
    Q_OBJECT
public:
    NoticeDetailDialog(QWidget* anchor, const TgNotice& notice);

    QString title() const;
    QString bodyText() const;
    Button* closeButton() const { return m_close; }

protected:
    QRect panelGeometry(qreal progress) const override;

private:
    QLabel* m_title;
    QTextEdit* m_body;
    Button* m_close;
};

// Opens the detail dialog over the window of anchor.
NoticeDetailDialog* showNoticeDetail(QWidget* anchor, const TgNotice& notice);

}  // namespace veyra
