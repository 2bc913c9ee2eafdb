/*
 * Loads the panel data the screens show, and each loader decides what a failed request becomes. On
 * success the node list goes from the adapter into the auth store's cache. When the download
 * fails, cachedServers reads that cache back. Plans pass straight through with their errors. The
 * stat, community-link, announcement and TG-notice loaders turn any exception into none or an
 * empty list. Every loader is a coroutine that holds its collaborators by shared pointer, which
 * keeps them alive across its awaits.
 */
#include "providers/app_data_providers.h"

#include "auth/auth_store.h"
#include "core/error.h"
#include "panel/adapters/panel_adapter.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace veyra {
namespace {

// The cached nodes that still read as nodes; none when the cache is absent or unreadable.
QCoro::Task<QList<Server>> cachedServers(std::shared_ptr<AuthStore> authStore) {
    std::optional<QList<Json>> cached;
    // Any exception from the read counts as having no cache, not only a std::exception.
    try {
        cached = co_await authStore->getServersCache();
    } catch (...) {
        cached.reset();
    }
    QList<Server> servers;
    if (!cached) {
        co_return servers;
    }
    for (const Json& node : *cached) {
        try {
            servers.append(Server::fromJson(node));
        } catch (const std::exception&) {
            // One damaged entry does not cost the others.
        }
    }
    co_return servers;
}

}  // namespace

QCoro::Task<QList<Server>> loadServers(std::shared_ptr<PanelAdapter> adapter,
                                       std::shared_ptr<AuthStore> authStore) {
    // Kept so that, when the cache offers nothing, the caller gets the download's own error and
    // not one from the cache.
    std::exception_ptr downloadFailure;
    std::optional<QList<Server>> downloaded;
    try {
        const ServerListResult result = co_await adapter->getServers();
        downloaded = result.servers();
    } catch (...) {
        downloadFailure = std::current_exception();
    }
    if (downloaded) {
        QList<Json> nodeMaps;
        nodeMaps.reserve(downloaded->size());
        for (const Server& server : *downloaded) {
            // Each node's raw JSON is stored, so cachedServers can rebuild it later with
            // Server::fromJson.
            nodeMaps.append(server.raw());
        }
        try {
            co_await authStore->saveServersCache(std::move(nodeMaps));
        } catch (const std::exception&) {
            // The list is good even when it could not be kept for an off-line start.
            qWarning().noquote() << "[nodes] node cache not written";
        }
        co_return std::move(*downloaded);
    }
    QList<Server> cached = co_await cachedServers(authStore);
    // An empty result can mean a missing cache, an unreadable cache, or a cache whose entries are
    // all damaged. downloadFailure is always set here, because downloaded stays empty only when
    // getServers or servers() threw.
    if (cached.isEmpty()) {
        std::rethrow_exception(downloadFailure);
    }
    co_return cached;
}

QCoro::Task<QList<Plan>> loadPlans(std::shared_ptr<PanelAdapter> adapter) {
    co_return co_await adapter->getPlans();
}

QCoro::Task<std::optional<UserStat>> loadUserStat(std::shared_ptr<PanelAdapter> adapter) {
    std::optional<UserStat> stat;
    try {
        stat.emplace(co_await adapter->getUserStat());
    } catch (...) {
        stat.reset();
    }
    co_return stat;
}

QCoro::Task<QList<CommunityLink>> loadCommunityLinks(std::shared_ptr<PanelAdapter> adapter) {
    QList<CommunityLink> links;
    try {
        const GuestConfig config = co_await adapter->getGuestConfig();
        links = config.community();
    } catch (...) {
        links.clear();
    }
    co_return links;
}

QCoro::Task<std::optional<Notice>> loadAnnouncement(std::shared_ptr<PanelAdapter> adapter) {
    QList<Notice> notices;
    try {
        notices = co_await adapter->getNotices();
    } catch (...) {
        notices.clear();
    }
    for (const Notice& notice : notices) {
        // If more than one notice has this id, the first one in the list wins.
        if (notice.id() == 1) {
            co_return std::optional<Notice>(notice);
        }
    }
    co_return std::optional<Notice>();
}

QCoro::Task<QList<TgNotice>> loadTgNotices(std::shared_ptr<PanelAdapter> adapter, bool signedIn) {
    QList<TgNotice> notices;
    if (!signedIn) {
        co_return notices;
    }
    try {
        notices = co_await adapter->getTgNotices();
    } catch (...) {
        notices.clear();
    }
    co_return notices;
}

}  // namespace veyra
