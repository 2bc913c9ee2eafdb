/*
 * Turns a plan's raw panel fields into what the shop cards display. parseFeatures reads the JSON
 * feature list, and planCardFacts builds on it to pick out traffic, devices, node count, member
 * level and a subtitle. planEmoji takes the leading run of icon characters from the name,
 * startingPrice formats the first priced period, and sortedPlans orders the list by sort index.
 */
#include "pages/shop/plan_features.h"

#include <algorithm>

#include "core/json.h"
#include "pages/shop/commerce_format.h"
#include "pages/shop/plan_offer.h"

namespace veyra {

namespace {

const QString kFullWidthColon = QStringLiteral("：");

// Besides the pictograph planes above 0x1F000 and the 0x2600–0x27FF symbol blocks, the variation
// selector 0xFE0F and the zero-width joiner 0x200D count, so joined or selector-qualified
// sequences stay in one run.
bool isIconEmoji(char32_t c) {
    return c > 0x1F000 || (c >= 0x2600 && c <= 0x27FF) || c == 0xFE0F || c == 0x200D;
}

// Strings are taken unquoted and other values are serialised, so {"feature": 5} yields "5". Null
// yields empty text, which parseFeatures then drops.
QString jsonText(const Json& value) {
    if (value.is_string()) {
        return toQString(value.get<std::string>());
    }
    return value.is_null() ? QString() : toQString(value.dump());
}

}  // namespace

std::optional<QList<PlanFeature>> parseFeatures(const QString& featuresText) {
    const QString text = featuresText;
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace()) {
        ++start;
    }
    // Plain-text descriptions are rejected here without parsing, which lets planCardFacts fall
    // back to their first line.
    if (start >= text.size() || text.at(start) != u'[') {
        return std::nullopt;
    }
    // Parsing with exceptions disabled turns malformed JSON into a discarded value instead of a
    // throw.
    const Json list = Json::parse(text.toStdString(), nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        return std::nullopt;
    }
    QList<PlanFeature> features;
    for (const Json& element : list) {
        if (!element.is_object()) {
            continue;
        }
        const auto feature = element.find("feature");
        const auto support = element.find("support");
        // Only a real boolean true counts as supported; "true" as a string or 1 leaves the feature
        // unsupported.
        PlanFeature parsed{
            feature == element.end() ? QString() : jsonText(*feature),
            support != element.end() && support->is_boolean() && support->get<bool>()};
        if (!parsed.text.isEmpty()) {
            features.append(parsed);
        }
    }
    return features;
}

QString planEmoji(const QString& name) {
    QString run;
    // toUcs4 joins surrogate pairs first, so pictographs above 0xFFFF are tested as single code
    // points. Characters before the first icon are skipped, and the first non-icon after the run
    // ends it.
    for (const char32_t c : name.toUcs4()) {
        if (isIconEmoji(c)) {
            run.append(QString::fromUcs4(&c, 1));
        } else if (!run.isEmpty()) {
            break;
        }
    }
    return run;
}

PlanCardFacts planCardFacts(const Plan& plan) {
    PlanCardFacts facts;
    facts.traffic = fmtTraffic(plan.transferEnable());
    // A limit of 0 or below means unlimited.
    facts.devices = plan.deviceLimit() < 1
                        ? QStringLiteral("不限设备")
                        : QString::number(plan.deviceLimit()) + QStringLiteral(" 设备");
    const std::optional<QList<PlanFeature>> features = parseFeatures(plan.features());
    if (!features) {
        if (!plan.features().isEmpty()) {
            facts.subtitle = plan.features().section(u'\n', 0, 0);
        }
        return facts;
    }
    for (const PlanFeature& feature : *features) {
        // Only the full-width colon splits a key from its value. Lines without one are subtitle
        // candidates, and the first such line wins.
        const qsizetype colon = feature.text.indexOf(kFullWidthColon);
        if (colon < 0) {
            if (!facts.subtitle) {
                facts.subtitle = feature.text;
            }
            continue;
        }
        const QString key = feature.text.left(colon);
        const QString value = feature.text.mid(colon + 1).trimmed();
        if (!facts.nodes && key.contains(QStringLiteral("节点数量"))) {
            // The first matching key wins, e.g. "节点数量：20个" gives "20节点". A level value "vip2"
            // gives "VIP2".
            facts.nodes = QString(value).remove(u'个') + QStringLiteral("节点");
        } else if (!facts.level && key.contains(QStringLiteral("会员等级"))) {
            facts.level = value.toUpper();
        }
    }
    return facts;
}

std::optional<StartingPrice> startingPrice(const Plan& plan) {
    const std::optional<SubscriptionPeriod> period = firstPricedPeriod(plan);
    if (!period) {
        return std::nullopt;
    }
    // The dereference holds because firstPricedPeriod only returns periods that priceFor prices.
    return StartingPrice{fmtCents(*plan.priceFor(*period)), u'/' + period->label()};
}

QList<Plan> sortedPlans(QList<Plan> plans) {
    // A stable sort keeps the panel's order among equal sort indexes.
    std::stable_sort(plans.begin(), plans.end(),
                     [](const Plan& a, const Plan& b) { return a.sortIndex() < b.sortIndex(); });
    return plans;
}

}  // namespace veyra
