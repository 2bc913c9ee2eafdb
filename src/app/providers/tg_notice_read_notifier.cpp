#include "providers/tg_notice_read_notifier.h"

#include "providers/preference_keys.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace veyra {
namespace {

QSet<qint64> storedIds(const PreferencesStore* preferences) {
    QSet<qint64> ids;
    if (preferences == nullptr) {
        return ids;
    }
    const QStringList stored = preferences->getStringList(QString(preference_keys::tgNoticeReadIds))
                                   .value_or(QStringList());
    for (const QString& entry : stored) {
        // toLongLong gives 0 for anything that is not a decimal integer; 0 is never an id.
        ids.insert(entry.toLongLong());
    }
    ids.remove(0);
    return ids;
}

}  // namespace

TgNoticeReadNotifier::TgNoticeReadNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(storedIds(preferences.get())), m_preferences(std::move(preferences)) {}

void TgNoticeReadNotifier::markRead(qint64 noticeId) {
    if (state().contains(noticeId)) {
        return;
    }
    QSet<qint64> ids = state();
    ids.insert(noticeId);
    setState(std::move(ids));
    persist();
}

void TgNoticeReadNotifier::markAllRead(const QList<qint64>& noticeIds) {
    QSet<qint64> ids = state();
    for (const qint64 id : noticeIds) {
        ids.insert(id);
    }
    setState(std::move(ids));
    persist();
}

void TgNoticeReadNotifier::persist() {
    if (!m_preferences) {
        return;
    }
    QList<qint64> ids(state().cbegin(), state().cend());
    std::sort(ids.begin(), ids.end());
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids) {
        texts.append(QString::number(id));
    }
    m_preferences->setStringList(QString(preference_keys::tgNoticeReadIds), texts);
}

}  // namespace veyra
