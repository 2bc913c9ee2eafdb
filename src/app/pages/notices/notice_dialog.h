#pragma once

#include "components/modal_overlay.h"
#include "panel/models/notice.h"

#include <QCoroTask>

#include <functional>

class QLabel;
class QScrollArea;
class QToolButton;

namespace veyra {

class Button;
class NoticeDialogSurface;

// The panel's announcement in a floating card over a dimmed window: a "公告" badge, the title,
// a close button, the cleaned content (scrollable, selectable) and a full-width "我知道了".
// Only its own two buttons close it; both run the dismiss action.
class NoticeDialog : public ModalOverlay {
    Q_OBJECT
public:
    NoticeDialog(QWidget* anchor, const Notice& notice);

    QString title() const;
    // The cleaned content; empty when there is nothing to show below the divider.
    QString contentText() const;
    QToolButton* closeButton() const { return m_closeButton; }
    Button* acknowledgeButton() const { return m_acknowledgeButton; }
    // Blurs what the window shows where the card will sit; call before open().
    void captureBackdrop();

Q_SIGNALS:
    // The user dismissed it; the closing animation has already begun.
    void dismissed();

protected:
    QRect panelGeometry(qreal progress) const override;

private:
    void dismiss();
    int preferredHeight(int width) const;

    NoticeDialogSurface* m_surface;
    QWidget* m_header;
    QLabel* m_title;
    QToolButton* m_closeButton;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_content = nullptr;
    Button* m_acknowledgeButton;
};

// Shows the announcement over the window of context and completes once the dialog has gone
// (dismissed, or taken down with context). Dismissing closes the dialog first, then calls
// onDismiss.
QCoro::Task<> showNoticeDialog(QWidget* context, Notice notice, std::function<void()> onDismiss);

}  // namespace veyra
