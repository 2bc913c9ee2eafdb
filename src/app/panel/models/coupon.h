#pragma once

#include <QString>

namespace veyra {

// A checked coupon: the code as the user entered it and its discount in fen.
class Coupon {
public:
    Coupon(QString code, qint64 discount);

    const QString& code() const { return m_code; }
    qint64 discount() const { return m_discount; }

    bool operator==(const Coupon&) const = default;

private:
    QString m_code;
    qint64 m_discount;
};

}  // namespace veyra
