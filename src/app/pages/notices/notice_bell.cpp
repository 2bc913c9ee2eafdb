/*
 * A 40 px tool button that opens the notice panel when clicked and paints a red dot over its icon
 * while the container's unread notice count is above zero. refresh reads the count again, resets
 * the icon in the current theme colour, sets the accessible description and repaints. It runs at
 * construction, on each count change, and on palette or style changes.
 */
#include "pages/notices/notice_bell.h"

#include <QEvent>
#include <QPainter>

#include "components/icons.h"
#include "components/theme.h"
#include "pages/notices/notice_panel_sheet.h"
#include "providers/app_container.h"

namespace veyra {

namespace {
constexpr int kDotSize = 8;
const QColor kDotColor(0xFFE53935);
}  // namespace

NoticeBell::NoticeBell(AppContainer& container, QWidget* parent)
    : QToolButton(parent), m_container(container) {
    setToolTip(QStringLiteral("通知"));
    setAccessibleName(QStringLiteral("通知"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(40, 40);
    setIconSize(QSize(22, 22));
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] { showNoticePanel(this, m_container); });
    watchChanges(&m_container.unreadTgNoticeCountProvider(), this, [this] { refresh(); });
    refresh();
}

void NoticeBell::refresh() {
    setIcon(Icons::icon(QStringLiteral("notifications"), Theme::colors().onSurface));
    m_dot = m_container.unreadTgNoticeCountProvider().value() > 0;
    setAccessibleDescription(m_dot ? QStringLiteral("有未读通知") : QString());
    update();
}

void NoticeBell::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (!m_dot) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDotColor);
    const QRect bell =
        QRect(QPoint(0, 0), iconSize())
            .translated((width() - iconSize().width()) / 2, (height() - iconSize().height()) / 2);
    // The dot sits at the icon's top-right corner. With a 40 px button and a 22 px icon, the icon
    // spans 9..30, so the dot's box starts at x = 30 − 8 + 2 = 24 and y = 9 − 1 = 8.
    painter.drawEllipse(QRect(bell.right() - kDotSize + 2, bell.top() - 1, kDotSize, kDotSize));
}

void NoticeBell::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        refresh();
    }
}

}  // namespace veyra
