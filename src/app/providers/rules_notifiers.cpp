/*
 * Keeps the custom rule lists and the per-application routes in memory and mirrors each change to
 * the preferences store through the stored-list helpers. Rules are stored as plain strings under
 * the holder's key. Routes are stored as one JSON text each under the appRoutes key: decodeRoutes
 * reads them at start, and replaceAndStore encodes them again on every change. Each change copies
 * the current state, edits the copy, sets it, and then stores it.
 */
#include "providers/rules_notifiers.h"

#include "core/error.h"
#include "providers/preference_keys.h"
#include "providers/stored_list.h"

#include <QDebug>

#include <algorithm>
#include <utility>

namespace veyra {

namespace {

QList<AppRoute> decodeRoutes(const QStringList& stored) {
    QList<AppRoute> routes;
    for (const QString& text : stored) {
        // Parsing without exceptions lets a stored text that is not JSON be skipped in the same
        // way as an unreadable route.
        const Json json = Json::parse(toStdString(text), nullptr, false);
        if (json.is_discarded()) {
            continue;
        }
        try {
            routes.append(AppRoute::fromJson(json));
        } catch (const AppError&) {
            // An entry this version cannot read is dropped silently.
        }
    }
    return routes;
}

QStringList encodeRoutes(const QList<AppRoute>& routes) {
    QStringList stored;
    stored.reserve(routes.size());
    for (const AppRoute& route : routes) {
        stored.append(toQString(route.toJson().dump()));
    }
    return stored;
}

}  // namespace

RulesNotifier::RulesNotifier(std::shared_ptr<PreferencesStore> preferences, QString key)
    : Notifier(readStoredList(preferences, key))
    , m_preferences(std::move(preferences))
    , m_key(std::move(key)) {}

void RulesNotifier::add(const QString& rule) {
    const QString trimmed = rule.trimmed();
    // Duplicates are checked against the trimmed text, so " a.com " is not added beside "a.com".
    if (trimmed.isEmpty() || state().contains(trimmed)) {
        return;
    }
    QStringList rules = state();
    rules.append(trimmed);
    setState(std::move(rules));
    store();
}

void RulesNotifier::remove(const QString& rule) {
    QStringList rules = state();
    // remove matches the exact text and does not trim, unlike add.
    rules.removeAll(rule);
    setState(std::move(rules));
    store();
}

void RulesNotifier::store() {
    writeStoredList(m_preferences, m_key, state());
}

AppRoutesNotifier::AppRoutesNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(decodeRoutes(readStoredList(preferences, preference_keys::appRoutes)))
    , m_preferences(std::move(preferences)) {}

void AppRoutesNotifier::add(const AppRoute& route) {
    // Identity is the id alone, so a route with a known id but different contents is ignored
    // rather than merged; updateRoute handles that case.
    const bool known = std::any_of(state().cbegin(), state().cend(),
                                   [&route](const AppRoute& each) { return each.id == route.id; });
    if (known) {
        return;
    }
    QList<AppRoute> routes = state();
    routes.append(route);
    replaceAndStore(std::move(routes));
}

void AppRoutesNotifier::remove(const QString& id) {
    QList<AppRoute> routes = state();
    // Every route with this id is dropped, and the list is stored even when none matched.
    routes.removeIf([&id](const AppRoute& route) { return route.id == id; });
    replaceAndStore(std::move(routes));
}

void AppRoutesNotifier::updateRoute(const AppRoute& route) {
    QList<AppRoute> routes = state();
    for (AppRoute& each : routes) {
        if (each.id == route.id) {
            each = route;
        }
    }
    replaceAndStore(std::move(routes));
}

void AppRoutesNotifier::cleanupStaleServers(const QSet<qint64>& serverIds) {
    QList<AppRoute> routes = state();
    bool changed = false;
    for (AppRoute& route : routes) {
        // A route is touched only when it names a server that is missing from serverIds. Routes
        // with no serverId are left alone.
        if (route.serverId && !serverIds.contains(*route.serverId)) {
            route = route.copyWith();
            changed = true;
        }
    }
    // When no route was stale, nothing is set or written, so watchers see no change.
    if (changed) {
        replaceAndStore(std::move(routes));
    }
}

void AppRoutesNotifier::replaceAndStore(QList<AppRoute> routes) {
    setState(std::move(routes));
    // The state that was just set is encoded, so the store matches memory.
    writeStoredList(m_preferences, preference_keys::appRoutes, encodeRoutes(state()));
}

}  // namespace veyra
