/*
 * A flat tool button that shows a prefix plus an id on one line and copies only the id to the
 * clipboard when clicked. It confirms the copy with a toast. The icon, colour and elided text are
 * rebuilt together on palette changes and resizes.
 */
#include "pages/account/copy_id_button.h"

#include <QEvent>
#include <QFontMetrics>

#include "components/icons.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "platform/clipboard.h"

namespace veyra {

CopyIdButton::CopyIdButton(QString prefix, QString id, std::shared_ptr<Clipboard> clipboard,
                           QWidget* parent)
    : QToolButton(parent)
    , m_prefix(std::move(prefix))
    , m_id(std::move(id))
    , m_clipboard(std::move(clipboard)) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(12));
    setIconSize(QSize(14, 14));
    // The Ignored horizontal policy lets the layout shrink the button below its text width;
    // refreshLook then elides the text to fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("复制订单号 ") + m_id);
    setToolTip(m_prefix + m_id);
    connect(this, &QToolButton::clicked, this, &CopyIdButton::copy);
    refreshLook();
}

// The toast is shown even when there is no clipboard to write to.
void CopyIdButton::copy() {
    if (m_clipboard) {
        m_clipboard->setText(m_id);
    }
    Toast::show(this, QStringLiteral("订单号已复制"));
}

void CopyIdButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshLook();
    }
}

void CopyIdButton::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    refreshLook();
}

void CopyIdButton::refreshLook() {
    // Setting its own style sheet sends this button another palette change.
    if (m_restyling) {
        return;
    }
    m_restyling = true;
    const ColorScheme& s = Theme::colors();
    setIcon(Icons::icon(QStringLiteral("copy"), s.onSurfaceVariant));
    setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 2px 0; "
                                 "text-align: left; }")
                      .arg(cssColor(s.onSurfaceVariant)));
    // One line: the number is cut with an ellipsis when the row is too narrow.
    const int room = width() > 0 ? width() - iconSize().width() - 12 : 10000;
    setText(QFontMetrics(font()).elidedText(m_prefix + m_id, Qt::ElideRight, std::max(room, 40)));
    m_restyling = false;
}

}  // namespace veyra
