/*
 * Builds the three payment channels with their fixed ids and names, and stores purchase outcomes
 * as given.
 */
#include "panel/models/payment.h"

namespace veyra {

PaymentMethod::PaymentMethod(qint64 id, QString name, QString code)
    : m_id(id), m_name(std::move(name)), m_code(std::move(code)) {}

// The wallet's code is fixed; the two other channels take the code configured by the panel.
PaymentMethod PaymentMethod::wallet() {
    return PaymentMethod(0, QStringLiteral("余额支付"), QStringLiteral("wallet"));
}

PaymentMethod PaymentMethod::alipay(QString code) {
    return PaymentMethod(1, QStringLiteral("支付宝"), std::move(code));
}

PaymentMethod PaymentMethod::wechatPay(QString code) {
    return PaymentMethod(2, QStringLiteral("微信支付"), std::move(code));
}

PayResult::PayResult(int resultType, QString message)
    : m_resultType(resultType), m_message(std::move(message)) {}

}  // namespace veyra
