#pragma once

#include <QString>

#include <exception>

namespace veyra {

// The small texts every commerce screen shares.

inline constexpr qint64 kBytesPerGiB = qint64{1} << 30;

// "¥" and the yuan with exactly two decimals, computed from fen without floating point
// (1250 → "¥12.50", -5 → "-¥0.05").
QString fmtCents(qint64 fen);

// A monthly traffic allowance: "不限流量" below one byte, "2.0 TB/月" from 1024 GB up, else whole
// gigabytes as "100 GB/月" and other amounts with one decimal ("1.5 GB/月").
QString fmtTraffic(qint64 bytes);

// The name without emoji, symbols, variation selectors and joiners, trimmed.
QString cleanPlanName(const QString& name);

// What a commerce screen says about a failed panel call: the panel's "message" from a refused
// HTTP answer, fixed texts for no connection and time-outs, "网络错误：…" for other transport
// failures, else the failure's own text with its first "Exception: " removed.
QString extractError(const std::exception_ptr& error);

}  // namespace veyra
