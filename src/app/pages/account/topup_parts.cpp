/*
 * Implements the top-up page's balance card and payment method tile. BalanceCard reads the balance
 * in fen from the auth session and shows it formatted over a painted gradient band. It re-reads
 * the balance whenever the session reports a change and rewrites its icon and text colours on
 * palette changes. PayMethodTile is a radio button carrying a payment type string, which the page
 * reads when the tile becomes checked.
 */
#include "pages/account/topup_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "pages/shop/commerce_format.h"
#include "providers/app_container.h"
#include "providers/auth_notifier.h"

namespace veyra {

BalanceCard::BalanceCard(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_icon(new QLabel(this))
    , m_caption(new TextLabel(QStringLiteral("账户余额"), this))
    , m_balance(new TextLabel({}, this)) {
    setObjectName(QStringLiteral("balanceCard"));
    setMinimumHeight(110);
    m_caption->setFont(Theme::font(14));
    m_balance->setFont(Theme::font(32, QFont::Bold));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_caption);
    texts->addWidget(m_balance);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(16);
    row->addWidget(m_icon);
    row->addLayout(texts, 1);
    // Refreshes on every session change, so a balance raised by a session refresh shows here
    // without the page doing anything.
    watchChanges(&m_container.authNotifierProvider(), this, [this] { refresh(); });
    refresh();
    refreshColors();
}

QString BalanceCard::balanceText() const {
    return m_balance->text();
}

void BalanceCard::refresh() {
    AuthNotifier& session = m_container.authNotifierProvider();
    // Signed out, or with no user loaded, the card shows zero rather than an empty label.
    qint64 fen = 0;
    if (session.isSignedIn() && session.value() && session.value()->user) {
        fen = session.value()->user->balance();
    }
    m_balance->setText(fmtCents(fen));
    m_balance->setAccessibleName(QStringLiteral("账户余额 ") + m_balance->text());
}

void BalanceCard::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A diagonal gradient from primary to primary.darker(135), whose brightness is divided by
    // 1.35.
    QLinearGradient band(rect().topLeft(), rect().bottomRight());
    band.setColorAt(0, s.primary);
    band.setColorAt(1, s.primary.darker(135));
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRoundedRect(QRectF(rect()), 20, 20);
}

void BalanceCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void BalanceCard::refreshColors() {
    const ColorScheme& s = Theme::colors();
    // m_icon is always the QLabel made in the constructor, so the cast holds. The pixmap is
    // redrawn in onPrimary at the current device pixel ratio.
    static_cast<QLabel*>(m_icon)->setPixmap(
        Icons::pixmap(QStringLiteral("wallet"), s.onPrimary, 40, devicePixelRatioF()));
    const QString css = QStringLiteral("color: %1;").arg(s.onPrimary.name());
    m_caption->setStyleSheet(css);
    m_balance->setStyleSheet(css);
    update();
}

PayMethodTile::PayMethodTile(const QString& iconName, const QColor& iconColor, const QString& name,
                             QString value, QWidget* parent)
    : QRadioButton(name, parent), m_value(std::move(value)) {
    setIcon(Icons::icon(iconName, iconColor));
    setIconSize(QSize(24, 24));
    setFont(Theme::font(15));
    setMinimumHeight(48);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(name);
}

}  // namespace veyra
