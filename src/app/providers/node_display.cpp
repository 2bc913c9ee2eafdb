/*
 * Maps node names to flags and codes through one ordered table of region rows, and turns latencies
 * and node-list update outcomes into display values and banner texts. The three name lookups share
 * firstMatch and differ only in which rows their filter admits. So one name can land on different
 * rows for its flag and its code.
 */
#include "providers/node_display.h"

#include "core/graphemes.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace veyra {

namespace {

// Any word in words selects the row. flag serves both flag lookups, code serves regionCodeFor when
// it is non-empty, and inBar says whether barFlagFor may pick the row.
struct RegionRow {
    QStringList words;
    QString flag;
    QString code;  // empty: not in the region-code table
    bool inBar;
};

// In matching order; a name takes the first row any of whose words it contains (case-sensitive),
// so "HK" wins over "US" and a capitalised English name holding "IN" is India.
const std::array<RegionRow, 17>& regionRows() {
    // A function-local static is built once, on the first call, so the returned reference and the
    // row pointers taken from it stay valid for the whole program.
    static const std::array<RegionRow, 17> rows = {{
        {{QStringLiteral("香港"), QStringLiteral("HK")},
         QStringLiteral("🇭🇰"),
         QStringLiteral("HK"),
         true},
        {{QStringLiteral("台湾"), QStringLiteral("TW")},
         QStringLiteral("🇹🇼"),
         QStringLiteral("TW"),
         true},
        {{QStringLiteral("日本"), QStringLiteral("JP")},
         QStringLiteral("🇯🇵"),
         QStringLiteral("JP"),
         true},
        {{QStringLiteral("新加坡"), QStringLiteral("SG")},
         QStringLiteral("🇸🇬"),
         QStringLiteral("SG"),
         true},
        {{QStringLiteral("韩国"), QStringLiteral("KR")},
         QStringLiteral("🇰🇷"),
         QStringLiteral("KR"),
         true},
        {{QStringLiteral("美国"), QStringLiteral("US"), QStringLiteral("洛杉矶"),
          QStringLiteral("纽约"), QStringLiteral("波特兰")},
         QStringLiteral("🇺🇸"),
         QStringLiteral("US"),
         true},
        // Cities only the sheet knows: US flag there, no code, and the bar's globe.
        {{QStringLiteral("西雅图"), QStringLiteral("圣何塞")},
         QStringLiteral("🇺🇸"),
         QString(),
         false},
        {{QStringLiteral("英国"), QStringLiteral("UK")},
         QStringLiteral("🇬🇧"),
         QStringLiteral("UK"),
         true},
        {{QStringLiteral("德国"), QStringLiteral("DE")},
         QStringLiteral("🇩🇪"),
         QStringLiteral("DE"),
         true},
        {{QStringLiteral("法国"), QStringLiteral("FR")},
         QStringLiteral("🇫🇷"),
         QStringLiteral("FR"),
         true},
        {{QStringLiteral("荷兰"), QStringLiteral("NL")},
         QStringLiteral("🇳🇱"),
         QStringLiteral("NL"),
         true},
        {{QStringLiteral("澳大利亚"), QStringLiteral("AU")},
         QStringLiteral("🇦🇺"),
         QStringLiteral("AU"),
         true},
        {{QStringLiteral("加拿大"), QStringLiteral("CA")},
         QStringLiteral("🇨🇦"),
         QStringLiteral("CA"),
         true},
        {{QStringLiteral("俄罗斯"), QStringLiteral("RU")}, QStringLiteral("🇷🇺"), QString(), false},
        {{QStringLiteral("土耳其"), QStringLiteral("TR")}, QStringLiteral("🇹🇷"), QString(), false},
        {{QStringLiteral("印度"), QStringLiteral("IN")}, QStringLiteral("🇮🇳"), QString(), false},
        {{QStringLiteral("巴西"), QStringLiteral("BR")}, QStringLiteral("🇧🇷"), QString(), false},
    }};
    return rows;
}

// A plain substring test: a word counts anywhere in the name, even inside a longer word.
bool matches(const RegionRow& row, const QString& name) {
    return std::any_of(row.words.cbegin(), row.words.cend(),
                       [&name](const QString& word) { return name.contains(word); });
}

// Walks the rows in table order and returns the first that passes inTable and matches. The pointer
// addresses the static table, so it stays valid.
template <typename Pick>
const RegionRow* firstMatch(const QString& name, Pick inTable) {
    for (const RegionRow& row : regionRows()) {
        if (inTable(row) && matches(row, name)) {
            return &row;
        }
    }
    return nullptr;
}

const QString& globe() {
    static const QString flag = QStringLiteral("🌐");
    return flag;
}

}  // namespace

QString barFlagFor(const QString& nodeName) {
    // Rows with inBar false are skipped. A name containing only "西雅图" therefore falls through to
    // the globe in the bar, but gets the US flag in the sheet.
    const RegionRow* row = firstMatch(nodeName, [](const RegionRow& r) { return r.inBar; });
    return row ? row->flag : globe();
}

QString sheetFlagFor(const QString& nodeName) {
    const RegionRow* row = firstMatch(nodeName, [](const RegionRow&) { return true; });
    return row ? row->flag : globe();
}

QString regionCodeFor(const QString& nodeName) {
    const RegionRow* row =
        firstMatch(nodeName, [](const RegionRow& r) { return !r.code.isEmpty(); });
    // Rows without a code are skipped even when they supply the sheet flag. "印度 01" gets 🇮🇳 on its
    // card but the code "印度", its first two graphemes upper-cased.
    return row ? row->code : leadingGraphemes(nodeName, 2).toUpper();
}

int displayedLatency(std::chrono::milliseconds connectTime) {
    const auto ms = connectTime.count();
    // Clamps in the count's own type before narrowing. So 0 ms shows as 1, and 12000 ms shows as
    // 9999 with no int overflow.
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 1, 9999));
}

quint32 latencyColor(std::optional<int> latencyMs) {
    // A missing latency shares the bad colour with anything from 250 up. For example, 99 is good,
    // and both 100 and 249 are fair.
    if (!latencyMs || *latencyMs >= 250) {
        return kLatencyBad;
    }
    return *latencyMs < 100 ? kLatencyGood : kLatencyFair;
}

QString latencyText(std::optional<int> latencyMs) {
    if (!latencyMs) {
        return QStringLiteral("超时");
    }
    return QString::number(*latencyMs) + QStringLiteral("ms");
}

QString latencyNote() {
    return QStringLiteral("* 延迟为 TCP 连接耗时，仅供参考，不代表实际网速");
}

BannerMessage updateResultBanner(qsizetype nodeCount,
                                 const std::optional<QString>& subscriptionError) {
    // The count appears in both texts. A set subscriptionError makes the banner a failure even
    // though cached nodes were counted.
    const QString count = QString::number(nodeCount);
    if (!subscriptionError) {
        return {QStringLiteral("更新成功，共 ") + count + QStringLiteral(" 个节点"), true};
    }
    return {QStringLiteral("使用缓存节点（共") + count + QStringLiteral("个），更新失败：") +
                *subscriptionError,
            false};
}

// Always a failure banner, with the error text appended unchanged.
BannerMessage updateFailureBanner(const QString& error) {
    return {QStringLiteral("更新失败：") + error, false};
}

}  // namespace veyra
