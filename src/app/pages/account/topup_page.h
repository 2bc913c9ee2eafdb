#pragma once

#include <QCoroTask>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;

namespace veyra {

class AppContainer;
class BalanceCard;
class Button;
class Chip;
class PageHeader;
class PayMethodTile;
class TextField;
class TextLabel;

// "充值余额": a preset or custom amount, Alipay or WeChat, then the payment page. The amount is
// kept in fen; the custom field accepts only what the input rules allow.
class TopupPage : public QWidget {
    Q_OBJECT
public:
    // Completes a payment at an address; true when the page returned to a success address.
    using PaymentOpener = std::function<QCoro::Task<bool>(QWidget* context, QUrl address)>;

    explicit TopupPage(AppContainer& container, QWidget* parent = nullptr);

    // The embedded payment sheet unless replaced (tests stand in for the payment provider).
    void setPaymentOpener(PaymentOpener opener);

    // The amount to pay in fen: the custom amount in custom mode, else the preset.
    std::optional<qint64> amountFen() const;
    bool canSubmit() const;
    bool isCustomMode() const { return m_customMode; }
    const QString& paymentType() const { return m_paymentType; }

    void choosePreset(qint64 fen);
    void chooseCustom();
    QCoro::Task<> submit();

    PageHeader* header() const { return m_header; }
    BalanceCard* balanceCard() const { return m_balance; }
    const QList<Chip*>& presetChips() const { return m_presetChips; }
    Chip* customChip() const { return m_customChip; }
    TextField* customField() const { return m_customField; }
    PayMethodTile* alipayTile() const { return m_alipay; }
    PayMethodTile* wechatTile() const { return m_wechat; }
    Button* submitButton() const { return m_submit; }

Q_SIGNALS:
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildAmountSection();
    QWidget* buildMethodSection();
    void filterCustomText(const QString& text);
    void refreshControls();
    void refreshColors();
    std::optional<qint64> currentBalance();
    QCoro::Task<bool> openPayment(QUrl address);
    void showFailure(const QString& text);

    AppContainer& m_container;
    PaymentOpener m_opener;
    qint64 m_presetFen;
    bool m_customMode = false;
    QString m_paymentType = QStringLiteral("alipay");
    bool m_submitting = false;

    PageHeader* m_header;
    BalanceCard* m_balance;
    QList<Chip*> m_presetChips;
    Chip* m_customChip = nullptr;
    QWidget* m_customRow = nullptr;
    TextField* m_customField = nullptr;
    QButtonGroup* m_methods = nullptr;
    PayMethodTile* m_alipay = nullptr;
    PayMethodTile* m_wechat = nullptr;
    Button* m_submit;
    QList<TextLabel*> m_captions;
    TextLabel* m_hint;
};

}  // namespace veyra
