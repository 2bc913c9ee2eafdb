#pragma once

#include <QString>

namespace veyra {

// A way to pay: 0 the wallet balance, 1 Alipay, 2 WeChat Pay. code is "wallet" for the balance,
// else the value the panel configures for that channel.
class PaymentMethod {
public:
    PaymentMethod(qint64 id, QString name, QString code);

    static PaymentMethod wallet();                 // (0, "余额支付", "wallet")
    static PaymentMethod alipay(QString code);     // (1, "支付宝", code)
    static PaymentMethod wechatPay(QString code);  // (2, "微信支付", code)

    qint64 id() const { return m_id; }
    const QString& name() const { return m_name; }
    const QString& code() const { return m_code; }

    bool operator==(const PaymentMethod&) const = default;

private:
    qint64 m_id;
    QString m_name;
    QString m_code;
};

// The outcome of a purchase or top-up request.
class PayResult {
public:
    static constexpr int paymentPage = 1;  // message is the address of a page to open
    static constexpr int finished = -1;    // done or refused; message is the text to show

    PayResult(int resultType, QString message);

    int resultType() const { return m_resultType; }
    const QString& message() const { return m_message; }
    bool isPaymentPage() const { return m_resultType == paymentPage; }

    bool operator==(const PayResult&) const = default;

private:
    int m_resultType;
    QString m_message;
};

}  // namespace veyra
