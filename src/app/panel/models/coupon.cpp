/*
 * Stores a coupon's code and its discount unchanged.
 */
#include "panel/models/coupon.h"

namespace veyra {

Coupon::Coupon(QString code, qint64 discount) : m_code(std::move(code)), m_discount(discount) {}

}  // namespace veyra
