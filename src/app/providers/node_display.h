#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <optional>

namespace veyra {

// How nodes are labelled and measured values shown, shared by the node bar and the node sheet.

// The flag in the home screen's node bar: fewer regions than the sheet knows; "🌐" when none.
QString barFlagFor(const QString& nodeName);
// The flag on a node card in the sheet; "🌐" when no region matches.
QString sheetFlagFor(const QString& nodeName);
// The code under the flag on a node card: a known region's code, else the name's first two
// characters (user-perceived) in capitals.
QString regionCodeFor(const QString& nodeName);

// The latency shown for a measured TCP connect time: whole milliseconds in [1, 9999].
int displayedLatency(std::chrono::milliseconds connectTime);

// Latency colours as ARGB: green below 100 ms, amber to 249 ms, red from 250 ms and for a
// failed probe (none).
inline constexpr quint32 kLatencyGood = 0xFF22C55E;
inline constexpr quint32 kLatencyFair = 0xFFF59E0B;
inline constexpr quint32 kLatencyBad = 0xFFEF4444;
quint32 latencyColor(std::optional<int> latencyMs);
// "123ms", or "超时" for a failed probe.
QString latencyText(std::optional<int> latencyMs);

// The note the node sheet shows once latencies are listed.
QString latencyNote();

struct BannerMessage {
    QString text;
    bool success = false;

    bool operator==(const BannerMessage&) const = default;
};

// The banner after a node-list update that returned nodeCount nodes; subscriptionError is the
// adapter's problem text of that fetch (set when it fell back to cached nodes).
BannerMessage updateResultBanner(qsizetype nodeCount,
                                 const std::optional<QString>& subscriptionError);
// The banner after a node-list update that failed outright.
BannerMessage updateFailureBanner(const QString& error);

}  // namespace veyra
