/*
 * Builds the compact order card used in the list, together with the status chip on it. StatusChip
 * maps an order status to its label and tag tone. OrderCard lays out the chip and date, the
 * optional plan name, the total and the copy button. It emits tapped on a left click released
 * inside it or on Enter, Return or Space, and repaints its text colours on palette change.
 */
#include "pages/account/order_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/account/account_format.h"
#include "pages/shop/commerce_format.h"
#include "pages/account/copy_id_button.h"

namespace veyra {

StatusChip::StatusChip(qint64 status, QWidget* parent)
    : Tag(OrderStatus::fromValue(status).label(), toneFor(status), parent) {}

// Paid, cancelled and completed return their tones from inside the switch; pending breaks out to
// the warning tone at the end.
TagTone StatusChip::toneFor(qint64 status) {
    switch (OrderStatus::fromValue(status).member()) {
        case OrderStatus::paid:
            return TagTone::primary;
        case OrderStatus::cancelled:
            return TagTone::neutral;
        case OrderStatus::completed:
            return TagTone::success;
        case OrderStatus::pending:
            break;
    }
    return TagTone::warning;
}

OrderCard::OrderCard(Order order, std::shared_ptr<Clipboard> clipboard, QWidget* parent)
    : Card(CardStyle::filled, parent)
    , m_order(std::move(order))
    , m_chip(new StatusChip(m_order.status(), this))
    , m_date(new TextLabel(fmtDate(m_order.createdAt()), this))
    , m_total(new TextLabel(fmtCents(m_order.total()), this))
    , m_copy(new CopyIdButton({}, m_order.id(), std::move(clipboard), this)) {
    setObjectName(QStringLiteral("orderCard"));
    // Strong focus lets the card receive the key presses that keyPressEvent turns into tapped.
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("订单 ") + m_order.id());
    setCornerRadius(16);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 10);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->addWidget(m_chip);
    top->addStretch(1);
    m_date->setFont(Theme::font(12));
    top->addWidget(m_date);
    column->addLayout(top);
    // The plan label is created only for a non-empty shop name; otherwise m_shop stays null, which
    // is why refreshColors checks it.
    if (m_order.shop() && !m_order.shop()->isEmpty()) {
        m_shop = new TextLabel(*m_order.shop(), this);
        m_shop->setFont(Theme::font(14, QFont::DemiBold));
        m_shop->setWordWrap(true);
        column->addWidget(m_shop);
    }
    m_total->setFont(Theme::font(22, QFont::Bold));
    column->addWidget(m_total);
    column->addWidget(m_copy);
    refreshColors();
}

QString OrderCard::dateText() const {
    return m_date->text();
}

QString OrderCard::totalText() const {
    return m_total->text();
}

void OrderCard::mouseReleaseEvent(QMouseEvent* event) {
    Card::mouseReleaseEvent(event);
    // The base handler runs first. tapped fires only for a left button released inside the card,
    // so pressing and then dragging off the card cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT tapped();
    }
}

void OrderCard::keyPressEvent(QKeyEvent* event) {
    // Activation keys are consumed here and not passed on to Card; any other key goes to the base
    // handler.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        Q_EMIT tapped();
        return;
    }
    Card::keyPressEvent(event);
}

void OrderCard::changeEvent(QEvent* event) {
    Card::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void OrderCard::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_date->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    if (m_shop) {
        m_shop->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    }
    m_total->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
}

}  // namespace veyra
