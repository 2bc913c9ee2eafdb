#pragma once

#include "platform/preferences_store.h"
#include "providers/app_route.h"
#include "providers/notifier.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace veyra {

// One list of custom routing rules (domains or CIDR ranges) kept under its own key. Entries are
// trimmed and unique within the list. Every change replaces the state, then stores the list.
class RulesNotifier : public Notifier<QStringList> {
public:
    // Starts from the list stored under key; empty when absent or unreadable.
    RulesNotifier(std::shared_ptr<PreferencesStore> preferences, QString key);

    // A blank rule or one already listed changes nothing.
    void add(const QString& rule);
    // Drops every equal entry; the list is stored again even when nothing was removed.
    void remove(const QString& rule);

private:
    void store();

    std::shared_ptr<PreferencesStore> m_preferences;
    QString m_key;
};

// The per-application routes, stored as one compact JSON text per route. Stored entries that do
// not read as a route are dropped at start.
class AppRoutesNotifier : public Notifier<QList<AppRoute>> {
public:
    explicit AppRoutesNotifier(std::shared_ptr<PreferencesStore> preferences);

    // Ignored when a route with the same id exists.
    void add(const AppRoute& route);
    void remove(const QString& id);
    // Replaces every route with route's id, in place.
    void updateRoute(const AppRoute& route);
    // Clears the node choice of routes whose node is no longer listed; stores only on a change.
    void cleanupStaleServers(const QSet<qint64>& serverIds);

private:
    void replaceAndStore(QList<AppRoute> routes);

    std::shared_ptr<PreferencesStore> m_preferences;
};

}  // namespace veyra
