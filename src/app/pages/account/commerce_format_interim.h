#pragma once

// TEMPORARY: a private copy of the shop's fmtCents (same name, same rule), so these screens
// build before the shop's commerce formatting module is merged. Delete this file and include
// "pages/shop/commerce_format.h" instead once it is in the tree.

#include <QString>

namespace veyra {

// "¥12.30": fen as yuan with exactly two decimals.
QString fmtCents(qint64 fen);

}  // namespace veyra
