/*
 * Lays a digit-only code field beside a fixed-size send button and wires the button to the
 * sendCode coroutine. sendCode reads the address from the email source, awaits the panel adapter
 * and, on success, starts the countdown. Both the countdown's changed signal and setSending go
 * through refreshButton, which keeps the button's text, busy state and enabled state in step with
 * m_sending and the remaining seconds.
 */
#include "pages/login/email_code_row.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/text_field.h"
#include "components/toast.h"
#include "pages/login/code_countdown.h"
#include "pages/login/error_message.h"
#include "panel/adapters/panel_adapter.h"

namespace veyra {

namespace {
constexpr int kButtonGap = 10;
// The height of a text field's outlined box (without its error line).
constexpr int kFieldBoxHeight = 52;
}  // namespace

EmailCodeRow::EmailCodeRow(std::shared_ptr<PanelAdapter> adapter, CodePurpose purpose,
                           std::function<QString()> emailSource, QWidget* parent)
    : QWidget(parent)
    , m_adapter(std::move(adapter))
    , m_purpose(purpose)
    , m_emailSource(std::move(emailSource))
    , m_field(new TextField(QString(), this))
    , m_button(new Button(CodeCountdown::buttonText(0), ButtonVariant::tonal, this))
    , m_countdown(new CodeCountdown(this)) {
    m_field->setObjectName(QStringLiteral("codeField"));
    m_field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_button->setObjectName(QStringLiteral("codeButton"));
    m_button->setFixedHeight(kButtonHeight);
    // As wide as its longest text, so the countdown does not make the row jump.
    m_button->setFixedWidth(m_button->sizeHint().width());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kButtonGap);
    // The button is a little taller than the field's box; centre the box on it, and let an
    // error line under the field grow the row downwards.
    auto* fieldBox = new QVBoxLayout();
    // With the constants above this is (56 − 52) / 2 = 2 px of top margin, which centres the 52 px
    // box against the 56 px button.
    fieldBox->setContentsMargins(0, (kButtonHeight - kFieldBoxHeight) / 2, 0, 0);
    fieldBox->addWidget(m_field);
    row->addLayout(fieldBox, 1);
    // AlignTop keeps the button level with the field box when an error line makes the row taller.
    row->addWidget(m_button, 0, Qt::AlignTop);

    connect(m_button, &Button::clicked, this, [this] { sendCode(); });
    connect(m_countdown, &CodeCountdown::changed, this, [this] { refreshButton(); });
}

QCoro::Task<> EmailCodeRow::sendCode() {
    // A press during a request or a running countdown returns before any network call.
    if (m_sending || m_countdown->isRunning()) {
        co_return;
    }
    const QString email = m_emailSource ? m_emailSource().trimmed() : QString();
    // A rough check only: the trimmed text must be non-empty and contain '@'. Otherwise a toast
    // shows and no request is sent.
    if (email.isEmpty() || !email.contains(u'@')) {
        Toast::show(this, QStringLiteral("请先输入有效邮箱"));
        co_return;
    }
    const bool isForget = m_purpose == CodePurpose::passwordReset;
    const QString sentText =
        isForget ? QStringLiteral("重置验证码已发送") : QStringLiteral("验证码已发送，请查收邮件");
    // The row may be destroyed during the await. self then turns null, and the local adapter copy
    // keeps the adapter alive for the call.
    const QPointer<EmailCodeRow> self(this);
    const std::shared_ptr<PanelAdapter> adapter = m_adapter;
    setSending(true);
    std::exception_ptr failure;
    try {
        co_await adapter->sendEmailVerifyCode(email, isForget);
    } catch (...) {
        failure = std::current_exception();
    }
    // Once the row is gone, nothing on this may be touched, not even for the failure toast.
    if (!self) {
        co_return;
    }
    if (failure) {
        setSending(false);
        Toast::showError(this, errorMessage(failure, ErrorMessageVariant::account),
                         kFailureToastMs);
        co_return;
    }
    // The countdown starts before sending is cleared, so refreshButton sees it running and leaves
    // the button disabled. In the other order, the button would be enabled for a moment.
    m_countdown->start();
    setSending(false);
    Toast::show(this, sentText);
}

void EmailCodeRow::setSending(bool sending) {
    m_sending = sending;
    refreshButton();
}

void EmailCodeRow::refreshButton() {
    m_button->setText(CodeCountdown::buttonText(m_countdown->remaining()));
    m_button->setBusy(m_sending);
    // While sending, the enabled state is left as it is and the busy state covers the button.
    // Otherwise the button is enabled only when no countdown runs.
    if (!m_sending) {
        m_button->setEnabled(!m_countdown->isRunning());
    }
}

}  // namespace veyra
