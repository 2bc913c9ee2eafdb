#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "panel/models/plan.h"

namespace veyra {

// One line of a plan's feature list; supported only when the panel says exactly true.
struct PlanFeature {
    QString text;
    bool supported = false;

    bool operator==(const PlanFeature&) const = default;
};

// The features of a JSON list text ([{"feature": …, "support": …}, …]) without empty lines;
// none when the text is empty, does not start with "[" or is not a JSON list.
std::optional<QList<PlanFeature>> parseFeatures(const QString& featuresText);

// The first run of emoji in the name (skipping what comes before it), empty when there is none.
QString planEmoji(const QString& name);

// What a plan card shows besides name and price.
struct PlanCardFacts {
    QString traffic;               // "100 GB/月", "不限流量"
    QString devices;               // "5 设备", "不限设备"
    std::optional<QString> nodes;  // "20节点", from the first "节点数量：…" feature
    std::optional<QString> level;  // "VIP2", from the first "会员等级：…" feature
    std::optional<QString> subtitle;
};
PlanCardFacts planCardFacts(const Plan& plan);

// The starting price on a card: "¥15.00" over "/月付", or none ("面议").
struct StartingPrice {
    QString amount;
    QString per;
};
std::optional<StartingPrice> startingPrice(const Plan& plan);

// The plans sorted by sortIndex, ties in the panel's order.
QList<Plan> sortedPlans(QList<Plan> plans);

}  // namespace veyra
