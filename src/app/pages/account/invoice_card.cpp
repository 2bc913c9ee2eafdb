/*
 * Builds the receipt card for one order: a centred column with the outcome icon, outcome text,
 * subtitle and total, then a two-column grid of detail rows and the copyable order number. addRow
 * keeps each row's label and value in two parallel lists, which rowValue searches and
 * refreshColors repaints. The status row's value is remembered so that it takes the outcome
 * colour. Colours come from Theme::colors() and are applied at construction and again on every
 * palette change.
 */
#include "pages/account/invoice_card.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/account/account_format.h"
#include "pages/shop/commerce_format.h"
#include "pages/account/copy_id_button.h"

namespace veyra {

namespace {

const QColor kSuccessGreen(0x2E, 0x7D, 0x32);
const QColor kSuccessGreenDark(0x81, 0xC7, 0x84);

// Picks the green by the scheme's dark flag; the result colours the icon, the outcome text and the
// status value.
QColor successColor(const ColorScheme& s) {
    return s.dark ? kSuccessGreenDark : kSuccessGreen;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // The object name is how refreshColors finds every divider to restyle it; a divider without
    // this name would be skipped.
    line->setObjectName(QStringLiteral("invoiceDivider"));
    return line;
}

}  // namespace

// The initialisers read m_order and m_success, so they rely on the header declaring m_order before
// m_success and both before the widgets; reordering those fields would read them uninitialised.
InvoiceCard::InvoiceCard(Order order, std::optional<UserInfo> user,
                         std::shared_ptr<Clipboard> clipboard, QWidget* parent)
    : Card(CardStyle::outlined, parent)
    , m_order(std::move(order))
    , m_success(isSuccessfulOrder(m_order))
    , m_icon(new QLabel(this))
    , m_outcome(
          new TextLabel(m_success ? QStringLiteral("交易成功") : QStringLiteral("交易失败"), this))
    , m_subtitle(new TextLabel({}, this))
    , m_total(new TextLabel(fmtCents(m_order.total()), this))
    , m_rows(new QGridLayout)
    , m_copy(new CopyIdButton(QStringLiteral("订单号："), m_order.id(), std::move(clipboard), this))
    , m_hint(new TextLabel(QStringLiteral("如有问题请联系客服并提供订单号"), this)) {
    setObjectName(QStringLiteral("invoiceCard"));
    const bool topup = isTopupOrder(m_order);
    // An empty shop name counts as none, so the 套餐名称 row is left out for it.
    const bool hasShop = m_order.shop() && !m_order.shop()->isEmpty();
    // Top-ups always read 余额充值; other orders show the shop name, or 套餐购买 when the order has no
    // shop at all.
    m_subtitle->setText(topup ? QStringLiteral("余额充值")
                              : m_order.shop().value_or(QStringLiteral("套餐购买")));

    m_outcome->setFont(Theme::font(20, QFont::Bold));
    m_subtitle->setFont(Theme::font(14));
    m_subtitle->setWordWrap(true);
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_total->setFont(Theme::font(36, QFont::Bold));
    m_hint->setFont(Theme::font(11));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 28, 24, 20);
    column->setSpacing(8);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_outcome, 0, Qt::AlignHCenter);
    column->addWidget(m_subtitle);
    column->addWidget(m_total, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(divider(this));
    m_rows->setHorizontalSpacing(16);
    m_rows->setVerticalSpacing(10);
    // Only the value column stretches, so labels keep their natural width and values take the
    // rest, aligned right.
    m_rows->setColumnStretch(1, 1);
    column->addLayout(m_rows);

    addRow(QStringLiteral("交易类型"),
           topup ? QStringLiteral("余额充值") : QStringLiteral("套餐购买"));
    if (hasShop) {
        addRow(QStringLiteral("套餐名称"), *m_order.shop());
    }
    addRow(QStringLiteral("交易时间"), fmtDatetime(m_order.createdAt()));
    // Passing true records this row's value as m_statusValue, which refreshColors paints in the
    // outcome colour instead of onSurface.
    addRow(QStringLiteral("交易状态"), receiptStatusText(m_order.status()), true);
    if (user) {
        addRow(QStringLiteral("账户"), user->email());
    }
    column->addWidget(divider(this));
    column->addWidget(m_copy);
    column->addWidget(m_hint, 0, Qt::AlignHCenter);
    // Colours are set only after every child exists, since refreshColors walks m_labels, m_values
    // and the dividers.
    refreshColors();
}

void InvoiceCard::addRow(const QString& label, const QString& value, bool outcomeColoured) {
    auto* name = new TextLabel(label, this);
    auto* shown = new TextLabel(value, this);
    name->setFont(Theme::font(13));
    shown->setFont(Theme::font(13, QFont::DemiBold));
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shown->setWordWrap(true);
    // Adding at rowCount places each row below those already added, in call order.
    const int row = m_rows->rowCount();
    m_rows->addWidget(name, row, 0);
    m_rows->addWidget(shown, row, 1);
    // m_labels and m_values grow together, so index i in both lists is the same row; rowValue
    // depends on that.
    m_labels.append(name);
    m_values.append(shown);
    if (outcomeColoured) {
        m_statusValue = shown;
    }
}

QString InvoiceCard::outcomeText() const {
    return m_outcome->text();
}

QString InvoiceCard::subtitleText() const {
    return m_subtitle->text();
}

QString InvoiceCard::totalText() const {
    return m_total->text();
}

// Linear search by exact label text. With duplicate labels the first row wins, and a row that was
// never added (the plan without a shop, the account without a user) gives nullopt.
std::optional<QString> InvoiceCard::rowValue(const QString& label) const {
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        if (m_labels[i]->text() == label) {
            return m_values[i]->text();
        }
    }
    return std::nullopt;
}

void InvoiceCard::changeEvent(QEvent* event) {
    Card::changeEvent(event);
    // Palette changes are the cue to reapply theme colours, because the stylesheets and the icon
    // pixmap hold fixed colours.
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void InvoiceCard::refreshColors() {
    const ColorScheme& s = Theme::colors();
    const QColor outcome = m_success ? successColor(s) : s.error;
    // The icon is rendered again in the outcome colour at the current device pixel ratio:
    // check_circle for success, error otherwise.
    m_icon->setPixmap(
        Icons::pixmap(m_success ? QStringLiteral("check_circle") : QStringLiteral("error"), outcome,
                      64, devicePixelRatioF()));
    const QString outcomeCss = QStringLiteral("color: %1;").arg(cssColor(outcome));
    m_outcome->setStyleSheet(outcomeCss);
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    m_total->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.primary)));
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    for (TextLabel* label : m_labels) {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    }
    for (TextLabel* value : m_values) {
        // The status value shares the outcome stylesheet; every other value uses onSurface.
        value->setStyleSheet(value == m_statusValue
                                 ? outcomeCss
                                 : QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    }
    for (QFrame* line : findChildren<QFrame*>(QStringLiteral("invoiceDivider"))) {
        line->setStyleSheet(
            QStringLiteral("background: %1; border: none;").arg(cssColor(s.outlineVariant)));
    }
}

}  // namespace veyra
