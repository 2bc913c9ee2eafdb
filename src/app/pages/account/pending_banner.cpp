/*
 * Draws the reminder for one unpaid order: an amber rounded background painted directly, a
 * calendar icon, a fixed title and the detail line from pendingOrderLine. Its pay button stays
 * hidden until a handler is set. pay runs that handler as a coroutine while the button shows busy.
 * makePendingBanners picks the pending orders out of a list and builds one unparented banner for
 * each.
 */
#include "pages/account/pending_banner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/account/account_format.h"

namespace veyra {

namespace {

const QColor kAmberLight(0xFF, 0xF3, 0xE0);
const QColor kAmberDark(0x4A, 0x36, 0x10);
const QColor kAmberAccent(0xF5, 0x9E, 0x0B);

}  // namespace

PendingBanner::PendingBanner(Order order, QWidget* parent)
    : QWidget(parent)
    , m_order(std::move(order))
    , m_icon(new QLabel(this))
    , m_title(new TextLabel(QStringLiteral("您有 1 个待支付订单"), this))
    , m_detail(new TextLabel(pendingOrderLine(m_order), this))
    , m_pay(new Button(QStringLiteral("去支付"), ButtonVariant::filled, this)) {
    setObjectName(QStringLiteral("pendingBanner"));
    m_title->setFont(Theme::font(14, QFont::DemiBold));
    m_detail->setFont(Theme::font(12));
    m_pay->setAccessibleName(QStringLiteral("去支付"));
    // Hidden by default; setPayHandler shows it only for a non-empty handler and hides it again
    // when given an empty one.
    m_pay->hide();
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(m_icon);
    row->addLayout(texts, 1);
    row->addWidget(m_pay);
    connect(m_pay, &QPushButton::clicked, this, [this] { pay(); });
    refreshColors();
}

void PendingBanner::setPayHandler(PayHandler handler) {
    m_payHandler = std::move(handler);
    m_pay->setVisible(static_cast<bool>(m_payHandler));
}

QString PendingBanner::detailText() const {
    return m_detail->text();
}

QCoro::Task<> PendingBanner::pay() {
    // m_busy blocks a second click while a payment is running, and an unset handler makes the call
    // do nothing.
    if (m_busy || !m_payHandler) {
        co_return;
    }
    const QPointer<PendingBanner> self(this);
    m_busy = true;
    m_pay->setBusy(true);
    // The handler is copied before the await, so replacing it through setPayHandler during a
    // payment does not destroy the function that is running.
    const PayHandler handler = m_payHandler;
    co_await handler(m_order);
    // If the banner was deleted during the payment, none of its members may be touched.
    if (!self) {
        co_return;
    }
    m_busy = false;
    m_pay->setBusy(false);
}

void PendingBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The background is painted here rather than by a stylesheet, with the amber shade picked by
    // the scheme's dark flag; the icon's accent colour is the same in both schemes.
    painter.setBrush(Theme::colors().dark ? kAmberDark : kAmberLight);
    painter.drawRoundedRect(QRectF(rect()), 14, 14);
}

void PendingBanner::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void PendingBanner::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_icon->setPixmap(
        Icons::pixmap(QStringLiteral("calendar"), kAmberAccent, 24, devicePixelRatioF()));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_detail->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
}

QList<PendingBanner*> makePendingBanners(const QList<Order>& orders) {
    QList<PendingBanner*> banners;
    for (const Order& order : orders) {
        if (order.status() == OrderStatus::pending) {
            banners.append(new PendingBanner(order));
        }
    }
    return banners;
}

}  // namespace veyra
