/*
 * Builds a three-step checkout for one plan and period. The confirm step shows the price, traffic
 * and coupon entry; the payment step lists methods for the created order; the result step confirms
 * payment. The steps sit in a QStackedWidget whose index equals the Step value, so setStep
 * switches the page and sets the matching title at once. The actions set m_orderId, m_methods,
 * m_coupon and m_result; refreshAmounts, showMethods and setPaying turn them into what is shown.
 * The text getters read back what the labels show.
 */
#include "pages/checkout/checkout_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/card.h"
#include "components/icons.h"
#include "components/spinner.h"
#include "components/text_field.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "pages/checkout/method_row.h"
#include "pages/checkout/pay_dialogs.h"
#include "pages/checkout/payment_attempt.h"
#include "pages/shop/commerce_format.h"
#include "pages/shop/plan_offer.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"
#include "providers/auth_notifier.h"

namespace veyra {

namespace {

constexpr int kMaxColumnWidth = 600;

// Made without a parent; the layout it is added to takes it over.
TextLabel* textRow(const QString& text, int size, QFont::Weight weight = QFont::Normal) {
    auto* label = new TextLabel(text);
    label->setFont(Theme::font(size, weight));
    label->setWordWrap(true);
    return label;
}

// A column no wider than kMaxColumnWidth, centred.
QWidget* centred(QWidget* column) {
    column->setMaximumWidth(kMaxColumnWidth);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(column);
    return holder;
}

}  // namespace

QString checkoutTrafficText(qint64 bytes) {
    // Anything under one GiB, including 0, reads as unlimited.
    const double gb = static_cast<double>(bytes) / static_cast<double>(kBytesPerGiB);
    if (gb < 1) {
        return QStringLiteral("不限");
    }
    // Above 1023 GiB the unit switches to TB with two decimals, so 1536 GiB gives "1.50 TB".
    if (gb > 1023) {
        return QString::number(gb / 1024, 'f', 2) + QStringLiteral(" TB");
    }
    // Whole GiB counts show no decimals, so 100 GiB gives "100 GB". Otherwise QString::number's
    // default format is used, so 1.5 GiB gives "1.5 GB".
    return (bytes % kBytesPerGiB == 0 ? QString::number(bytes / kBytesPerGiB)
                                      : QString::number(gb)) +
           QStringLiteral(" GB");
}

CheckoutPage::CheckoutPage(AppContainer& container, Plan plan, SubscriptionPeriod period,
                           QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_plan(std::move(plan))
    , m_period(period)
    , m_back(new Button(QString(), ButtonVariant::text, this))
    , m_title(new TextLabel(QString(), this))
    , m_steps(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("checkoutPage"));
    setAutoFillBackground(true);
    m_back->setIconName(QStringLiteral("arrow_back"));
    m_back->setAccessibleName(QStringLiteral("返回"));
    m_title->setFont(Theme::font(20, QFont::DemiBold));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 12, 24, 4);
    bar->addWidget(m_back);
    bar->addWidget(m_title, 1);
    // Added in Step order. setStep uses the Step value both as this stack's index and as the index
    // into its titles, so the two orders must match.
    m_steps->addWidget(buildConfirm());
    m_steps->addWidget(buildPayment());
    m_steps->addWidget(buildResult());
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addLayout(bar);
    frame->addWidget(m_steps, 1);
    connect(m_back, &QPushButton::clicked, this, &CheckoutPage::closeRequested);
    setStep(Step::confirm);
    // refreshAmounts and refreshColors use labels made by the build methods, so both must run
    // after them.
    refreshAmounts();
    refreshColors();
}

QWidget* CheckoutPage::buildConfirm() {
    m_confirm = new QWidget;
    auto* rows = new QVBoxLayout(m_confirm);
    rows->setContentsMargins(24, 12, 24, 24);
    rows->setSpacing(16);
    auto* card = new Card(CardStyle::outlined);
    auto* cardRows = new QVBoxLayout(card);
    cardRows->setContentsMargins(20, 16, 20, 16);
    cardRows->setSpacing(8);
    cardRows->addWidget(textRow(m_plan.name(), 18, QFont::Bold));
    cardRows->addWidget(
        textRow(m_period.label() + QStringLiteral("  原价 ") + fmtCents(fullPrice()), 14));
    // A plan with zero transfer gets no traffic row at all.
    if (m_plan.transferEnable() > 0) {
        cardRows->addWidget(
            textRow(QStringLiteral("流量：") + checkoutTrafficText(m_plan.transferEnable()), 14));
    }
    rows->addWidget(card);

    auto* couponRow = new QHBoxLayout;
    m_couponField = new TextField(QStringLiteral("优惠码（可选）"));
    m_couponField->setLeadingIcon(QStringLiteral("gift"));
    m_couponField->lineEdit()->setAccessibleName(QStringLiteral("优惠码（可选）"));
    m_verify = new Button(QStringLiteral("验证"), ButtonVariant::tonal);
    m_verify->setAccessibleName(QStringLiteral("验证"));
    couponRow->addWidget(m_couponField, 1);
    couponRow->addWidget(m_verify, 0, Qt::AlignTop);
    rows->addLayout(couponRow);
    m_couponNote = textRow(QString(), 13, QFont::Medium);
    // Hidden until a coupon is applied; refreshAmounts shows it.
    m_couponNote->hide();
    rows->addWidget(m_couponNote);

    auto* due = new QHBoxLayout;
    due->addWidget(textRow(QStringLiteral("应付金额"), 15));
    due->addStretch(1);
    m_final = textRow(QString(), 20, QFont::Bold);
    due->addWidget(m_final);
    rows->addLayout(due);
    m_next = new Button(QStringLiteral("下一步：选择支付方式"), ButtonVariant::filled);
    m_next->setAccessibleName(m_next->text());
    rows->addWidget(m_next);
    rows->addStretch(1);
    // The coroutine tasks are started and not awaited. Their own busy flags stop a second click
    // from starting a second run.
    connect(m_verify, &QPushButton::clicked, this, [this] { applyCoupon(); });
    connect(m_couponField, &TextField::returnPressed, this, [this] { applyCoupon(); });
    connect(m_next, &QPushButton::clicked, this, [this] { placeOrder(); });
    return centred(m_confirm);
}

QWidget* CheckoutPage::buildPayment() {
    m_paymentPages = new QStackedWidget;
    auto* list = new QWidget;
    m_methodRows = new QVBoxLayout(list);
    m_methodRows->setContentsMargins(24, 12, 24, 24);
    m_methodRows->setSpacing(12);
    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    auto* none = textRow(QStringLiteral("暂无可用支付方式"), 15);
    none->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(none);
    m_return = new Button(QStringLiteral("返回"), ButtonVariant::text);
    m_return->setAccessibleName(QStringLiteral("返回确认订单"));
    emptyColumn->addWidget(m_return, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    auto* busy = new QWidget;
    auto* busyColumn = new QVBoxLayout(busy);
    busyColumn->addWidget(new Spinner(36), 0, Qt::AlignCenter);
    // The order here is what setPaying indexes: 0 is the list, 1 the empty notice, 2 the spinner.
    m_paymentPages->addWidget(list);
    m_paymentPages->addWidget(empty);
    m_paymentPages->addWidget(busy);
    connect(m_return, &QPushButton::clicked, this, [this] { setStep(Step::confirm); });
    return centred(m_paymentPages);
}

QWidget* CheckoutPage::buildResult() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("resultIcon"));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    m_resultLabel = textRow(QString(), 22, QFont::Bold);
    m_resultLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_resultLabel);
    m_done = new Button(QStringLiteral("完成"), ButtonVariant::filled);
    m_done->setAccessibleName(QStringLiteral("完成"));
    m_done->setMinimumWidth(200);
    column->addSpacing(12);
    column->addWidget(m_done, 0, Qt::AlignHCenter);
    column->addStretch(2);
    connect(m_done, &QPushButton::clicked, this, &CheckoutPage::closeRequested);
    return centred(page);
}

QString CheckoutPage::title() const {
    return m_title->text();
}

qint64 CheckoutPage::fullPrice() const {
    // A period the plan has no price for counts as 0.
    return m_plan.priceFor(m_period).value_or(0);
}

qint64 CheckoutPage::finalPrice() const {
    // Without a coupon the discount is 0, so the final price is the full price.
    return veyra::finalPrice(fullPrice(), m_coupon ? m_coupon->discount() : 0);
}

QStringList CheckoutPage::confirmTexts() const {
    QStringList texts;
    for (const TextLabel* label : m_confirm->findChildren<TextLabel*>()) {
        // isVisibleTo(m_confirm) leaves out the coupon note while it is hidden, and empty labels
        // are skipped.
        if (label->isVisibleTo(m_confirm) && !label->text().isEmpty()) {
            texts.append(label->text());
        }
    }
    return texts;
}

QStringList CheckoutPage::paymentTexts() const {
    QStringList texts;
    QWidget* page = m_paymentPages->currentWidget();
    // Unlike confirmTexts, this keeps hidden and empty labels on the current payment sub-page.
    for (const TextLabel* label : page->findChildren<TextLabel*>()) {
        texts.append(label->text());
    }
    return texts;
}

QString CheckoutPage::resultText() const {
    // Outside the result step this is always empty.
    return m_step == Step::result ? m_resultLabel->text() : QString();
}

void CheckoutPage::setStep(Step step) {
    m_step = step;
    m_steps->setCurrentIndex(static_cast<int>(step));
    static const QString titles[] = {QStringLiteral("确认订单"), QStringLiteral("选择支付方式"),
                                     QStringLiteral("支付结果")};
    // Indexed by the Step value; the array holds exactly the three titles.
    m_title->setText(titles[static_cast<int>(step)]);
    if (step == Step::payment) {
        // Each entry into the payment step rebuilds the list from the current m_orderId and
        // m_methods.
        showMethods();
    }
    if (step == Step::result) {
        // With no result, the result step shows neither the text nor the done button.
        m_resultLabel->setText(m_result ? QStringLiteral("支付成功！") : QString());
        m_done->setVisible(m_result.has_value());
    }
}

void CheckoutPage::setPaying(bool paying) {
    m_paying = paying;
    for (QAbstractButton* button : m_methodButtons) {
        button->setEnabled(!paying);
    }
    if (m_step == Step::payment) {
        // The spinner wins while paying. Otherwise the empty notice shows when there are no
        // methods, else the list.
        m_paymentPages->setCurrentIndex(paying ? 2 : (m_methods.isEmpty() ? 1 : 0));
    }
}

void CheckoutPage::showMethods() {
    // Taking item 0 until none is left empties the layout, including the trailing stretch, whose
    // widget is null.
    while (QLayoutItem* item = m_methodRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_methodButtons.clear();
    m_methodRows->addWidget(
        textRow(QStringLiteral("订单号：") + m_orderId.value_or(QString()), 14));
    m_methodRows->addWidget(
        textRow(QStringLiteral("应付：") + fmtCents(finalPrice()), 16, QFont::DemiBold));
    for (const PaymentMethod& method : m_methods) {
        auto* row = new MethodRow(method.name());
        // method is captured by value, so each row pays with its own method even after m_methods
        // changes.
        connect(row, &QAbstractButton::clicked, this, [this, method] { pay(method); });
        m_methodRows->addWidget(row);
        m_methodButtons.append(row);
    }
    m_methodRows->addStretch(1);
    // Reapplies the current paying state, so new rows start disabled while a payment runs and the
    // right sub-page is shown.
    setPaying(m_paying);
}

void CheckoutPage::refreshAmounts() {
    m_final->setText(fmtCents(finalPrice()));
    m_final->setAccessibleName(QStringLiteral("应付金额 ") + m_final->text());
    // Once shown, the coupon note is never hidden again here.
    if (m_coupon) {
        m_couponNote->setText(QStringLiteral("优惠已应用：节省 ") + fmtCents(m_coupon->discount()));
        m_couponNote->show();
    }
}

void CheckoutPage::succeeded(const PayResult& result) {
    m_container.authNotifierProvider().refresh();
    m_result = result;
    setStep(Step::result);
}

void CheckoutPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void CheckoutPage::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_final->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.primary)));
    m_couponNote->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.primary)));
    // Found by the object name set in buildResult. The pixmap is rebuilt so the icon follows the
    // new primary colour and the screen's pixel ratio.
    if (auto* icon = findChild<QLabel*>(QStringLiteral("resultIcon"))) {
        icon->setPixmap(
            Icons::pixmap(QStringLiteral("check_circle"), s.primary, 88, devicePixelRatioF()));
    }
}

}  // namespace veyra
