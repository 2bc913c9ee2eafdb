/*
 * Shows one plan with a back bar, a scrolling column of header, features, period grid and coupon
 * row, and a fixed buy bar, and runs its purchase. Choosing a period or applying a coupon calls
 * refreshPrices, which derives the struck full price, the final price and the buy button's state
 * from the grid selection and m_coupon. buy() creates an order, fetches payment methods and opens
 * a PayMethodSheet whose callback calls paid(), which closes the sheet, refreshes the auth
 * notifier and asks for the page to close. Each coroutine checks a QPointer after awaiting,
 * because the page can be destroyed meanwhile.
 */
#include "pages/shop/plan_detail_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/icons.h"
#include "components/text_field.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "pages/checkout/pay_method_sheet.h"
#include "pages/shop/commerce_format.h"
#include "pages/shop/coupon_check.h"
#include "pages/shop/period_grid.h"
#include "pages/shop/plan_features.h"
#include "pages/shop/plan_offer.h"
#include "pages/shop/shop_widgets.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"
#include "providers/auth_notifier.h"

namespace veyra {

namespace {

constexpr int kPlanDetailPageMaxColumnWidth = 680;

// Created without a parent; the layout it is added to gives it one.
QLabel* iconLabel(const QString& name, const QColor& color, int size) {
    auto* label = new QLabel;
    label->setPixmap(Icons::pixmap(name, color, size));
    label->setFixedSize(size, size);
    return label;
}

}  // namespace

PlanDetailPage::PlanDetailPage(AppContainer& container, Plan plan, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_plan(std::move(plan))
    , m_back(new Button(QString(), ButtonVariant::text, this))
    , m_title(new TextLabel(QStringLiteral("套餐详情"), this))
    , m_scroll(new QScrollArea(this)) {
    setObjectName(QStringLiteral("planDetailPage"));
    setAutoFillBackground(true);
    m_back->setIconName(QStringLiteral("arrow_back"));
    m_back->setAccessibleName(QStringLiteral("返回"));
    m_title->setFont(Theme::font(20, QFont::DemiBold));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 12, 24, 4);
    bar->addWidget(m_back);
    bar->addWidget(m_title, 1);

    auto* column = new QWidget;
    // The content column stops growing at 680 pixels, and the holder's row keeps it in the middle
    // of a wider window.
    column->setMaximumWidth(kPlanDetailPageMaxColumnWidth);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(20, 8, 20, 20);
    rows->setSpacing(14);
    rows->addWidget(buildHeader());
    if (QWidget* features = buildFeatures()) {
        rows->addWidget(features);
    }
    // The grid starts on the plan's first priced period; with none, nothing is selected and the
    // buy button stays disabled until a card is chosen.
    m_grid = new PeriodGrid(m_plan, firstPricedPeriod(m_plan));
    rows->addWidget(new SectionCard(QStringLiteral("选择周期"), m_grid));
    rows->addWidget(buildCouponRow());
    m_couponNote = new TextLabel;
    m_couponNote->setFont(Theme::font(13, QFont::Medium));
    m_couponNote->hide();
    rows->addWidget(m_couponNote);
    rows->addStretch(1);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(column);
    // setWidgetResizable lets the holder follow the viewport's width, so the column's width cap
    // and centring take effect.
    m_scroll->setWidget(holder);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAccessibleName(QStringLiteral("套餐详情"));

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addLayout(bar);
    frame->addWidget(m_scroll, 1);
    // The buy bar sits outside the scroll area, so it stays in view while the details scroll.
    frame->addWidget(buildBuyBar());

    connect(m_back, &QPushButton::clicked, this, &PlanDetailPage::closeRequested);
    connect(m_grid, &PeriodGrid::selectedChanged, this, [this] { refreshPrices(); });
    // Run once here so the bar shows the initial period's price before any selection change.
    refreshPrices();
    refreshColors();
}

// m_sheet goes null once its sheet is destroyed, so only a sheet still alive is scheduled for
// deletion with the page.
PlanDetailPage::~PlanDetailPage() {
    if (m_sheet) {
        m_sheet->deleteLater();
    }
}

QWidget* PlanDetailPage::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 8, 4, 8);
    row->setSpacing(14);
    row->addWidget(new PlanIcon(m_plan.name(), 42));
    auto* text = new QVBoxLayout;
    text->setSpacing(6);
    auto* name = new TextLabel(cleanPlanName(m_plan.name()));
    name->setObjectName(QStringLiteral("planName"));
    name->setFont(Theme::font(20, QFont::Bold));
    text->addWidget(name);
    auto* tags = new QHBoxLayout;
    tags->setSpacing(6);
    tags->addWidget(
        new ShopTag(QStringLiteral("每月 ") + fmtTraffic(m_plan.transferEnable()), ShopHue::blue));
    // A device limit below 1 means no limit and shows "不限设备".
    tags->addWidget(new ShopTag(m_plan.deviceLimit() < 1
                                    ? QStringLiteral("不限设备")
                                    : QStringLiteral("最多 %1 设备").arg(m_plan.deviceLimit()),
                                ShopHue::green));
    tags->addStretch(1);
    text->addLayout(tags);
    row->addLayout(text, 1);
    return header;
}

QWidget* PlanDetailPage::buildFeatures() {
    const std::optional<QList<PlanFeature>> features = parseFeatures(m_plan.features());
    // Unparseable or empty features leave m_features null, so the section is skipped and
    // featureRows() returns nothing.
    if (!features || features->isEmpty()) {
        return nullptr;
    }
    m_features = new QWidget;
    auto* rows = new QVBoxLayout(m_features);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    const ColorScheme& s = Theme::colors();
    for (const PlanFeature& feature : *features) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(
            feature.supported
                ? iconLabel(QStringLiteral("check_circle"), shopColor(ShopHue::green), 18)
                : iconLabel(QStringLiteral("close"), s.onSurfaceVariant, 18));
        auto* label = new TextLabel(feature.text);
        // The object name records whether the feature is supported; featureRows and refreshColors
        // read it back instead of keeping a separate list.
        label->setObjectName(feature.supported ? QStringLiteral("supportedFeature")
                                               : QStringLiteral("unsupportedFeature"));
        label->setWordWrap(true);
        label->setFont(Theme::font(14));
        row->addWidget(label, 1);
        rows->addLayout(row);
    }
    return new SectionCard(QStringLiteral("套餐详情"), m_features);
}

QWidget* PlanDetailPage::buildCouponRow() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 0, 4, 0);
    line->setSpacing(6);
    line->addWidget(iconLabel(QStringLiteral("gift"), Theme::colors().onSurfaceVariant, 20));
    m_couponField = new TextField(QStringLiteral("输入优惠码（可选）"));
    m_couponField->lineEdit()->setAccessibleName(QStringLiteral("优惠码"));
    m_couponField->lineEdit()->setFrame(false);
    line->addWidget(m_couponField, 1);
    m_verify = new Button(QStringLiteral("验证"), ButtonVariant::text);
    m_verify->setAccessibleName(QStringLiteral("验证"));
    line->addWidget(m_verify);
    connect(m_verify, &QPushButton::clicked, this, [this] { applyCoupon(); });
    connect(m_couponField, &TextField::returnPressed, this, [this] { applyCoupon(); });
    return new SectionCard(QString(), row, true);
}

QWidget* PlanDetailPage::buildBuyBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("buyBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 12, 24, 16);
    auto* prices = new QVBoxLayout;
    prices->setSpacing(2);
    auto* label = new TextLabel(QStringLiteral("应付金额"));
    label->setFont(Theme::font(12));
    prices->addWidget(label);
    auto* amounts = new QHBoxLayout;
    amounts->setSpacing(8);
    m_struck = new TextLabel;
    QFont struck = Theme::font(13);
    struck.setStrikeOut(true);
    m_struck->setFont(struck);
    m_final = new TextLabel;
    m_final->setFont(Theme::font(22, QFont::Bold));
    amounts->addWidget(m_struck);
    amounts->addWidget(m_final);
    amounts->addStretch(1);
    prices->addLayout(amounts);
    row->addLayout(prices, 1);
    m_buy = new Button(QStringLiteral("立即购买"), ButtonVariant::filled);
    m_buy->setAccessibleName(QStringLiteral("立即购买"));
    m_buy->setMinimumWidth(140);
    row->addWidget(m_buy);
    connect(m_buy, &QPushButton::clicked, this, [this] { buy(); });
    return bar;
}

std::optional<SubscriptionPeriod> PlanDetailPage::selectedPeriod() const {
    return m_grid->selected();
}

qint64 PlanDetailPage::fullPrice() const {
    const std::optional<SubscriptionPeriod> period = selectedPeriod();
    // No period selected, or a period without a price, counts as 0 fen.
    return period ? m_plan.priceFor(*period).value_or(0) : 0;
}

qint64 PlanDetailPage::finalPrice() const {
    // Qualified with veyra:: to reach the free finalPrice function rather than this member; no
    // coupon means a discount of 0.
    return veyra::finalPrice(fullPrice(), m_coupon ? m_coupon->discount() : 0);
}

QString PlanDetailPage::finalPriceText() const {
    return m_final->text();
}

QString PlanDetailPage::struckPriceText() const {
    // Hidden labels read as empty, so callers see only what is on screen.
    return m_struck->isHidden() ? QString() : m_struck->text();
}

QString PlanDetailPage::couponNote() const {
    return m_couponNote->isHidden() ? QString() : m_couponNote->text();
}

QStringList PlanDetailPage::featureRows() const {
    QStringList rows;
    if (m_features) {
        for (const TextLabel* label : m_features->findChildren<TextLabel*>()) {
            // Each row is prefixed ✓ or ✗ from the label's object name, so a supported feature
            // reads "✓" followed by its text.
            rows.append((label->objectName() == u"supportedFeature" ? u'✓' : u'✗') + label->text());
        }
    }
    return rows;
}

PayMethodSheet* PlanDetailPage::payMethodSheet() const {
    return m_sheet.data();
}

void PlanDetailPage::refreshPrices() {
    const bool chosen = selectedPeriod().has_value();
    // Without a period the final price shows "--", while the struck label, though filled with
    // "¥0.00", stays hidden.
    m_final->setText(chosen ? fmtCents(finalPrice()) : QStringLiteral("--"));
    m_final->setAccessibleName(QStringLiteral("应付金额 ") + m_final->text());
    m_struck->setText(fmtCents(fullPrice()));
    // The struck full price shows only when a period is chosen and the coupon actually lowers the
    // price below it.
    m_struck->setVisible(chosen && m_coupon && finalPrice() < fullPrice());
    // m_coupon is never cleared on this page, so once shown the note stays, updated to the latest
    // coupon's saving.
    if (m_coupon) {
        m_couponNote->setText(QStringLiteral("已应用优惠码：节省 ") +
                              fmtCents(m_coupon->discount()));
        m_couponNote->show();
    }
    // Buying stays off while an order is in flight, so a second click cannot create a second
    // order.
    m_buy->setEnabled(chosen && !m_buying);
}

QCoro::Task<> PlanDetailPage::applyCoupon() {
    const QString code = m_couponField->text().trimmed();
    // An empty code or a check already running is ignored, so Enter and the button cannot start
    // two checks at once.
    if (code.isEmpty() || m_checking) {
        co_return;
    }
    const QPointer<PlanDetailPage> self(this);
    m_checking = true;
    m_verify->setBusy(true);
    std::optional<Coupon> coupon =
        co_await checkCouponWithNotice(this, m_container.panelAdapterProvider(), code, m_plan.id());
    // The page may have been destroyed during the await, so self is checked before touching any
    // member.
    if (!self) {
        co_return;
    }
    // A refused code keeps any coupon applied earlier.
    if (coupon) {
        m_coupon = std::move(coupon);
        refreshPrices();
    }
    // The busy state is cleared whatever the outcome, since checkCouponWithNotice reports a
    // refusal as an empty result rather than by throwing.
    m_checking = false;
    m_verify->setBusy(false);
}

QCoro::Task<> PlanDetailPage::buy() {
    const std::optional<SubscriptionPeriod> period = selectedPeriod();
    if (!period || m_buying) {
        co_return;
    }
    const QPointer<PlanDetailPage> self(this);
    // Taken as locals before awaiting: the shared_ptr keeps the adapter alive across both awaits
    // even if the page is destroyed.
    AppContainer& container = m_container;
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    m_buying = true;
    m_buy->setBusy(true);
    try {
        // Built before the await: GCC mishandles temporaries of a conditional inside one.
        std::optional<QString> couponCode;
        if (m_coupon) {
            couponCode = m_coupon->code();
        }
        const CreateOrderParams params(m_plan.id(), *period, couponCode);
        const QString orderId = co_await adapter->createOrder(params);
        // Payment methods are fetched only after the order exists; a failure in either step jumps
        // to the catch and opens no sheet.
        const QList<PaymentMethod> methods = co_await adapter->getPaymentMethods();
        if (!self) {
            co_return;
        }
        m_buying = false;
        m_buy->setBusy(false);
        refreshPrices();
        // A sheet from an earlier purchase attempt is scheduled for deletion before the new one
        // replaces m_sheet.
        if (m_sheet) {
            m_sheet->deleteLater();
        }
        m_sheet =
            new PayMethodSheet(this, container, orderId, methods, fmtCents(finalPrice()), [self] {
                if (self) {
                    self->paid();
                }
            });
        m_sheet->open();
    } catch (...) {
        // Failures that arrive after the page was destroyed are dropped without a toast.
        if (!self) {
            co_return;
        }
        m_buying = false;
        m_buy->setBusy(false);
        refreshPrices();
        Toast::showError(this, extractError(std::current_exception()));
    }
}

// Reached through the payment sheet's callback, which first checks that the page still exists.
void PlanDetailPage::paid() {
    // payMethodSheet() returns null once the sheet has been deleted, so closing is skipped then.
    if (PayMethodSheet* sheet = payMethodSheet()) {
        sheet->closeWithResult(0);
    }
    m_container.authNotifierProvider().refresh();
    Q_EMIT closeRequested();
}

void PlanDetailPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void PlanDetailPage::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_final->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(shopColor(ShopHue::green))));
    m_struck->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    m_couponNote->setStyleSheet(
        QStringLiteral("color: %1;").arg(cssColor(shopColor(ShopHue::green))));
    // Makes the scroll area and the holder inside its viewport transparent, so the page background
    // shows through.
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                       "{ background: transparent; }"));
    if (m_features) {
        for (TextLabel* label : m_features->findChildren<TextLabel*>()) {
            // Supported features use the main text colour, unsupported ones the outline colour.
            const bool supported = label->objectName() == u"supportedFeature";
            label->setStyleSheet(
                QStringLiteral("color: %1;").arg(cssColor(supported ? s.onSurface : s.outline)));
        }
    }
}

}  // namespace veyra
