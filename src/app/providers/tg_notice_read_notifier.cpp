/*
 * Tracks which notices have been read as a set of qint64 ids, loaded from and saved to a stored
 * string list of decimal ids. markRead and markAllRead change the set; persist then writes it back
 * in sorted order.
 */
#include "providers/tg_notice_read_notifier.h"

#include "providers/preference_keys.h"
#include "providers/stored_list.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace veyra {
namespace {

QSet<qint64> storedIds(const std::shared_ptr<PreferencesStore>& preferences) {
    QSet<qint64> ids;
    for (const QString& entry :
         readStoredList(preferences, QString(preference_keys::tgNoticeReadIds))) {
        // toLongLong gives 0 for anything that is not a decimal integer; 0 is never an id.
        ids.insert(entry.toLongLong());
    }
    // Removing 0 once drops every unparsable entry, however many there were.
    ids.remove(0);
    return ids;
}

}  // namespace

TgNoticeReadNotifier::TgNoticeReadNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(storedIds(preferences)), m_preferences(std::move(preferences)) {}

void TgNoticeReadNotifier::markRead(qint64 noticeId) {
    // markRead stores nothing when the id is already in the set.
    if (state().contains(noticeId)) {
        return;
    }
    QSet<qint64> ids = state();
    ids.insert(noticeId);
    setState(std::move(ids));
    persist();
}

// Unlike markRead, this sets the state and stores it even when every id was already read or the
// list is empty.
void TgNoticeReadNotifier::markAllRead(const QList<qint64>& noticeIds) {
    QSet<qint64> ids = state();
    for (const qint64 id : noticeIds) {
        ids.insert(id);
    }
    setState(std::move(ids));
    persist();
}

void TgNoticeReadNotifier::persist() {
    QList<qint64> ids(state().cbegin(), state().cend());
    // Sorting gives the stored list a stable order regardless of the set's iteration order; for
    // example, {7, 3} is stored as "3", "7".
    std::sort(ids.begin(), ids.end());
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids) {
        texts.append(QString::number(id));
    }
    writeStoredList(m_preferences, QString(preference_keys::tgNoticeReadIds), texts);
}

}  // namespace veyra
