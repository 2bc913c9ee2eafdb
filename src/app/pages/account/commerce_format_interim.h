#pragma once

// TEMPORARY: a private copy of the shop's commerce formatting helpers (same names, same rules),
// so these screens build before the shop's module is merged. Delete this file and include
// "pages/shop/commerce_format.h" instead once it is in the tree.

#include <QString>

#include <exception>

namespace veyra {

// "¥12.30": fen as yuan with exactly two decimals.
QString fmtCents(qint64 fen);
// The user-facing text of a failed panel call.
QString extractError(const std::exception_ptr& error);

}  // namespace veyra
