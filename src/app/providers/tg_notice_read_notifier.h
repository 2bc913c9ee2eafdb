#pragma once

#include "platform/preferences_store.h"
#include "providers/notifier.h"

#include <QList>
#include <QSet>

#include <memory>

namespace veyra {

// The ids of the TG notices the user has read, kept on this computer. Ids are only ever added.
class TgNoticeReadNotifier : public Notifier<QSet<qint64>> {
public:
    // Starts from the stored ids; an entry that is not a decimal integer is dropped.
    explicit TgNoticeReadNotifier(std::shared_ptr<PreferencesStore> preferences);

    void markRead(qint64 noticeId);
    // Adds every given id and stores the set, even when none is new.
    void markAllRead(const QList<qint64>& noticeIds);

private:
    void persist();

    std::shared_ptr<PreferencesStore> m_preferences;
};

}  // namespace veyra
