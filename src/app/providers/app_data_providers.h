#pragma once

#include "panel/models/guest_config.h"
#include "panel/models/notice.h"
#include "panel/models/plan.h"
#include "panel/models/server.h"
#include "panel/models/user_stat.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

namespace veyra {

class AuthStore;
class PanelAdapter;

// The loaders behind the container's panel-data providers, each with its failure rule.

// The account's nodes. A good download replaces the node cache; a failed one falls back to the
// cached nodes and fails with the download's error only when there are none.
QCoro::Task<QList<Server>> loadServers(std::shared_ptr<PanelAdapter> adapter,
                                       std::shared_ptr<AuthStore> authStore);

// The plans; failures reach the watcher.
QCoro::Task<QList<Plan>> loadPlans(std::shared_ptr<PanelAdapter> adapter);

// These never fail: a failure yields none or an empty list.
QCoro::Task<std::optional<UserStat>> loadUserStat(std::shared_ptr<PanelAdapter> adapter);
QCoro::Task<QList<CommunityLink>> loadCommunityLinks(std::shared_ptr<PanelAdapter> adapter);
// The panel's announcement: the notice whose id is 1.
QCoro::Task<std::optional<Notice>> loadAnnouncement(std::shared_ptr<PanelAdapter> adapter);
// The signed-in user's TG notices; nothing is asked for while nobody is signed in.
QCoro::Task<QList<TgNotice>> loadTgNotices(std::shared_ptr<PanelAdapter> adapter, bool signedIn);

}  // namespace veyra
