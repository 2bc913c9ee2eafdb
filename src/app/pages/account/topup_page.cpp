/*
 * Builds the balance top-up page: a balance card, amount chips with an optional custom field, a
 * choice of payment method and a submit button, in a scroll area whose content column is 560
 * pixels wide. The amount state is m_customMode plus m_presetFen. Every change to it, whether from
 * a chip, the custom field or a direct call, ends in refreshControls, which resyncs the chip
 * checks, the custom row's visibility and the submit button's text and enabled state. submit asks
 * the panel adapter for a top-up and opens any payment page through the replaceable opener. It
 * then refreshes the session and counts the payment as done only when the balance rose. A QPointer
 * is checked after each await in case the page was destroyed meanwhile.
 */
#include "pages/account/topup_page.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/card.h"
#include "components/confirm_dialog.h"
#include "components/tag.h"
#include "components/text_field.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "core/error.h"
#include "pages/account/page_header.h"
#include "pages/account/topup_amount.h"
#include "pages/account/topup_parts.h"
#include "pages/payment/payment_web_sheet.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"
#include "providers/auth_notifier.h"

namespace veyra {

namespace {

// Used as both the maximum and the minimum width of the content column, so the column is exactly
// this wide.
constexpr int kTopupPageMaxContentWidth = 560;
const QColor kAlipayBlue(0x16, 0x77, 0xFF);
const QColor kWechatGreen(0x07, 0xC1, 0x60);
// Shown when a payment page was opened but no rise in balance was seen, whether the sheet closed
// early or the credit has not arrived yet.
const QString kUnconfirmed = QStringLiteral("支付未完成，请稍后在我的页面刷新余额");

// Removes the first "Exception: " (11 characters) wherever it occurs, so "Exception: timeout"
// becomes "timeout". Text without it comes back unchanged.
QString topUpErrorText(QString text) {
    const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
    if (at >= 0) {
        text.remove(at, 11);
    }
    return text;
}

}  // namespace

// m_presetFen starts at the default preset, so the page opens in preset mode with a valid amount
// and an enabled submit button.
TopupPage::TopupPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_presetFen(kDefaultTopupFen)
    , m_header(new PageHeader(QStringLiteral("充值余额"), this))
    , m_balance(new BalanceCard(container))
    , m_submit(new Button(QStringLiteral("确认充值"), ButtonVariant::filled))
    , m_hint(new TextLabel(QStringLiteral("充值即时到账 · 如有问题请联系客服"))) {
    setObjectName(QStringLiteral("topupPage"));
    setAutoFillBackground(true);
    // The default opener ignores its context widget and opens the embedded payment sheet.
    // setPaymentOpener may replace it; submit copies it before awaiting.
    m_opener = [this](QWidget*, QUrl address) { return openPayment(std::move(address)); };

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAccessibleName(QStringLiteral("充值余额"));
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("topupBody"));
    auto* inner = new QWidget(body);
    inner->setMaximumWidth(kTopupPageMaxContentWidth);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_balance);
    column->addSpacing(8);
    column->addWidget(buildAmountSection());
    column->addSpacing(8);
    column->addWidget(buildMethodSection());
    column->addSpacing(8);
    m_submit->setFixedHeight(50);
    m_submit->setAccessibleName(QStringLiteral("确认充值"));
    column->addWidget(m_submit);
    m_hint->setFont(Theme::font(12));
    column->addWidget(m_hint, 0, Qt::AlignHCenter);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 8, 16, 24);
    bodyColumn->addWidget(inner, 0, Qt::AlignHCenter);
    bodyColumn->addStretch(1);
    // Together with the maximum set above, this pins the column at kTopupPageMaxContentWidth.
    inner->setMinimumWidth(kTopupPageMaxContentWidth);
    scroll->setWidget(body);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_header);
    page->addWidget(scroll, 1);

    // Back in the header only forwards to closeRequested; the owner decides what closing means.
    connect(m_header, &PageHeader::backRequested, this, &TopupPage::closeRequested);
    // The returned task is dropped. Overlapping runs are stopped by submit's own m_submitting
    // flag, not by the caller.
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // Syncs the chips and the button to the initial preset before the first show.
    refreshControls();
    refreshColors();
}

QWidget* TopupPage::buildAmountSection() {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* caption = new TextLabel(QStringLiteral("充值金额"), section);
    caption->setFont(Theme::font(15, QFont::DemiBold));
    m_captions.append(caption);
    column->addWidget(caption);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // One amount at a time. The choice follows the chips' checked state, not their clicks, so
    // that a screen reader's toggle action chooses as a click does.
    auto* amounts = new QButtonGroup(this);
    amounts->setExclusive(true);
    const QList<qint64> presets = topupPresetsFen();
    for (qsizetype i = 0; i < presets.size(); ++i) {
        auto* chip = new Chip(presetChipLabel(presets[i]), section);
        chip->setAccessibleName(presetChipLabel(presets[i]));
        // Chip ids are preset indexes. The custom chip gets presets.size(), one past the last
        // index, which the toggle handler uses to tell it apart.
        amounts->addButton(chip, int(i));
        m_presetChips.append(chip);
        chips->addWidget(chip);
    }
    m_customChip = new Chip(QStringLiteral("自定义"), section);
    m_customChip->setAccessibleName(QStringLiteral("自定义"));
    amounts->addButton(m_customChip, int(presets.size()));
    chips->addWidget(m_customChip);
    // Reacts only to a chip becoming checked. When refreshControls re-checks the chip that already
    // matches the state, the guards see no change and call nothing, so choosePreset and
    // chooseCustom run only on a real switch. presets is captured by value, so ids index the same
    // list the chips were built from.
    connect(amounts, &QButtonGroup::idToggled, this, [this, presets](int id, bool checked) {
        if (!checked) {
            return;
        }
        if (id == presets.size()) {
            if (!m_customMode) {
                chooseCustom();
            }
        } else if (m_customMode || m_presetFen != presets[id]) {
            choosePreset(presets[id]);
        }
    });
    chips->addStretch(1);
    column->addLayout(chips);

    m_customRow = new QWidget(section);
    auto* row = new QHBoxLayout(m_customRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* yuan = new TextLabel(QStringLiteral("¥"), m_customRow);
    yuan->setFont(Theme::font(20, QFont::DemiBold));
    m_captions.append(yuan);
    m_customField = new TextField(QStringLiteral("输入金额（1-9999）"), m_customRow);
    m_customField->lineEdit()->setAccessibleName(QStringLiteral("自定义金额"));
    m_customField->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row->addWidget(yuan);
    row->addWidget(m_customField, 1);
    // Every edit passes through filterCustomText, which rewrites rejected input and then refreshes
    // the button.
    connect(m_customField, &TextField::textChanged, this, &TopupPage::filterCustomText);
    column->addWidget(m_customRow);
    return section;
}

QWidget* TopupPage::buildMethodSection() {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* caption = new TextLabel(QStringLiteral("支付方式"), section);
    caption->setFont(Theme::font(15, QFont::DemiBold));
    m_captions.append(caption);
    column->addWidget(caption);
    auto* card = new Card(CardStyle::filled, section);
    card->setCornerRadius(16);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 4, 16, 4);
    rows->setSpacing(0);
    m_alipay = new PayMethodTile(QStringLiteral("wallet"), kAlipayBlue, QStringLiteral("支付宝"),
                                 QStringLiteral("alipay"), card);
    m_wechat = new PayMethodTile(QStringLiteral("chat"), kWechatGreen, QStringLiteral("微信支付"),
                                 QStringLiteral("wechat"), card);
    // QButtonGroup is exclusive by default, so the two tiles act as one radio choice.
    m_methods = new QButtonGroup(this);
    m_methods->addButton(m_alipay);
    m_methods->addButton(m_wechat);
    // Checked before the toggled connections exist, so no handler runs here. m_paymentType already
    // starts as "alipay", matching this tile's value.
    m_alipay->setChecked(true);
    for (PayMethodTile* tile : {m_alipay, m_wechat}) {
        rows->addWidget(tile);
        // Only the tile turning on writes m_paymentType; the one turning off is ignored, so the
        // field holds the checked tile's value.
        connect(tile, &QAbstractButton::toggled, this, [this, tile](bool on) {
            if (on) {
                m_paymentType = tile->value();
            }
        });
    }
    column->addWidget(card);
    return section;
}

void TopupPage::setPaymentOpener(PaymentOpener opener) {
    m_opener = std::move(opener);
}

// In custom mode, text that parseTopupAmountFen rejects gives nullopt, which keeps submit
// disabled. In preset mode there is always a value.
std::optional<qint64> TopupPage::amountFen() const {
    if (m_customMode) {
        return parseTopupAmountFen(m_customField->text());
    }
    return m_presetFen;
}

bool TopupPage::canSubmit() const {
    return amountFen().has_value() && !m_submitting;
}

// The custom field's text is left in place, so switching back to custom brings the earlier entry
// back.
void TopupPage::choosePreset(qint64 fen) {
    m_customMode = false;
    m_presetFen = fen;
    refreshControls();
}

void TopupPage::chooseCustom() {
    m_customMode = true;
    refreshControls();
    // After the field has been shown, or it cannot take the focus.
    const QPointer<TextField> field(m_customField);
    // The QPointer lets the deferred call skip the focus if the field has been destroyed before
    // the event loop runs it.
    QTimer::singleShot(0, this, [field] {
        if (field) {
            field->lineEdit()->setFocus(Qt::OtherFocusReason);
        }
    });
}

void TopupPage::filterCustomText(const QString& text) {
    const QString kept = filterTopupInput(text);
    // Setting the kept text re-emits textChanged and re-enters this method, where the text now
    // passes unchanged and refreshes. Returning here avoids refreshing twice.
    if (kept != text) {
        m_customField->setText(kept);  // comes back here once with nothing left to cut
        return;
    }
    refreshControls();
}

// Recomputes the controls from state alone. Re-checking chips here re-emits idToggled, but the
// handler's guards find the state already matches. The enabled state is not touched while the
// button is busy, so a running submit is not re-enabled midway.
void TopupPage::refreshControls() {
    for (qsizetype i = 0; i < m_presetChips.size(); ++i) {
        m_presetChips[i]->setChecked(!m_customMode && topupPresetsFen()[i] == m_presetFen);
    }
    m_customChip->setChecked(m_customMode);
    m_customRow->setVisible(m_customMode);
    const std::optional<qint64> amount = amountFen();
    m_submit->setText(topupButtonText(amount));
    m_submit->setAccessibleName(m_submit->text());
    if (!m_submit->isBusy()) {
        m_submit->setEnabled(canSubmit());
    }
}

// nullopt when signed out or when no user is loaded, which keeps an unknown balance distinct from
// a zero one.
std::optional<qint64> TopupPage::currentBalance() {
    AuthNotifier& session = m_container.authNotifierProvider();
    if (!session.isSignedIn() || !session.value() || !session.value()->user) {
        return std::nullopt;
    }
    return session.value()->user->balance();
}

// Throws AppError when the platform has no web view factory; submit's catch turns that into the
// failure dialog.
QCoro::Task<bool> TopupPage::openPayment(QUrl address) {
    const std::shared_ptr<WebViewFactory> webViews = m_container.platform().webViews;
    if (!webViews) {
        throw AppError(QStringLiteral("无法加载网页组件"));
    }
    co_return co_await PaymentWebSheet::open(this, *webViews, std::move(address));
}

QCoro::Task<> TopupPage::submit() {
    // The amount is checked before the busy flag, so an invalid amount shows the toast even while
    // a submit is running.
    const std::optional<qint64> amount = amountFen();
    if (!amount) {
        Toast::show(this, QStringLiteral("请输入有效充值金额（1-9999元）"));
        co_return;
    }
    if (m_submitting) {
        co_return;
    }
    // The page may be destroyed during any co_await. self then becomes null, and each resume
    // checks it before touching members.
    const QPointer<TopupPage> self(this);
    // Set before the first await, so a second click during the wait returns at the check above.
    m_submitting = true;
    m_submit->setBusy(true);
    AuthNotifier& session = m_container.authNotifierProvider();
    // Only a higher balance after paying shows the money arrived; a return address alone does
    // not.
    const std::optional<qint64> balanceBefore = currentBalance();
    try {
        const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
        // The panel takes yuan; whole fen divided by 100 is exact to the cent.
        const PayResult result =
            co_await adapter->topup(m_paymentType, static_cast<double>(*amount) / 100.0);
        if (!self) {
            co_return;
        }
        // Only a payment-page result that carries an address goes to the opener. Any other result
        // refreshes the session and shows the panel's message, or a generic sent notice when it is
        // empty.
        if (result.isPaymentPage() && !result.message().isEmpty()) {
            // Copied so that a setPaymentOpener call during the await cannot destroy the function
            // that is running.
            const PaymentOpener opener = m_opener;
            const bool returned = co_await opener(this, QUrl(result.message()));
            if (!self) {
                co_return;
            }
            if (returned) {
                // Refreshed before comparing, so currentBalance reads the balance as it is after
                // payment.
                co_await session.refresh();
                if (!self) {
                    co_return;
                }
                if (topupCredited(balanceBefore, currentBalance())) {
                    Toast::show(this, QStringLiteral("充值成功！余额已到账"));
                    m_submitting = false;
                    m_submit->setBusy(false);
                    // Clears the busy state itself and returns before the shared reset below,
                    // because the page is being asked to close.
                    Q_EMIT closeRequested();
                    co_return;
                }
            }
            // Reached when the sheet did not return to a success address or the balance did not
            // rise.
            Toast::show(this, kUnconfirmed);
        } else {
            co_await session.refresh();
            if (!self) {
                co_return;
            }
            Toast::show(this, result.message().isEmpty() ? QStringLiteral("充值请求已发送")
                                                         : result.message());
        }
    } catch (...) {
        if (!self) {
            co_return;
        }
        // Any exception, including AppError from openPayment, ends in the failure dialog; the
        // shared reset below then re-enables the form.
        showFailure(topUpErrorText(failureMessage(std::current_exception())));
    }
    // Shared end of every path except success. refreshControls recomputes the button, since the
    // custom field is not disabled during a submit and its text may have changed.
    m_submitting = false;
    m_submit->setBusy(false);
    refreshControls();
}

void TopupPage::showFailure(const QString& text) {
    auto* dialog = new ConfirmDialog(this, QStringLiteral("充值失败"), text);
    dialog->addAction(QStringLiteral("确定"), ButtonVariant::filled, 0);
    dialog->open();
}

// The captions and the hint carry fixed-colour style sheets, so a palette change must rewrite them
// to follow the theme.
void TopupPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

// Reads Theme::colors rather than the widget palette. Every label collected in m_captions during
// building gets onSurface.
void TopupPage::refreshColors() {
    const ColorScheme& s = Theme::colors();
    for (TextLabel* caption : m_captions) {
        caption->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    }
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
}

}  // namespace veyra
