/*
 * Turns the custom-application dialog's typed fields into an AppRoute. The domain text is split
 * into pieces, and a route is built only when there is a trimmed name and at least one piece.
 * invalidDomains is a separate pass that lists the pieces isValidDomainEntry rejects; building
 * does not check them.
 */
#include "pages/rules/custom_app_route.h"

#include <QRegularExpression>

#include "pages/rules/rules_widgets.h"
#include "providers/rule_entries.h"

namespace veyra {

QStringList splitDomainText(const QString& text) {
    // Static, so the pattern is compiled once. "a.com,\n b.com" splits into "a.com" and "b.com",
    // and the empty piece that a leading separator leaves is dropped below.
    static const QRegularExpression separators(QStringLiteral("[,\\n\\s]+"));
    QStringList domains;
    for (const QString& piece : text.split(separators)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty()) {
            domains.append(trimmed);
        }
    }
    return domains;
}

std::optional<AppRoute> buildCustomRoute(const CustomAppInput& input) {
    const QString name = input.name.trimmed();
    const QStringList domains = splitDomainText(input.domainText);
    if (name.isEmpty() || domains.isEmpty()) {
        return std::nullopt;
    }
    AppRoute route;
    // The id depends only on nowMs: a nowMs of 1700 gives "custom_1700".
    route.id = QStringLiteral("custom_") + QString::number(input.nowMs);
    route.name = name;
    route.iconLetter = iconLetterFor(name);
    route.iconColor = input.color;
    route.domains = domains;
    route.action = input.action;
    route.enabled = true;
    return route;
}

QStringList invalidDomains(const QStringList& domains) {
    QStringList invalid;
    for (const QString& domain : domains) {
        if (!isValidDomainEntry(domain)) {
            invalid.append(domain);
        }
    }
    return invalid;
}

}  // namespace veyra
