/*
 * Reads and writes string lists in the preferences store. On read, a null store pointer or an
 * AppError gives an empty list. On write, a null pointer does nothing and an AppError is logged
 * and dropped.
 */
#include "providers/stored_list.h"

#include "core/error.h"

#include <QDebug>

namespace veyra {

QStringList readStoredList(const std::shared_ptr<PreferencesStore>& preferences,
                           const QString& key) {
    if (!preferences) {
        return {};
    }
    try {
        // An absent key gives an empty list, the same result as a failed read.
        return preferences->getStringList(key).value_or(QStringList());
    } catch (const AppError&) {
        return {};
    }
}

void writeStoredList(const std::shared_ptr<PreferencesStore>& preferences, const QString& key,
                     const QStringList& list) {
    if (!preferences) {
        return;
    }
    try {
        preferences->setStringList(key, list);
    } catch (const AppError& error) {
        // The message carries the key and the store's error text, never the list contents.
        qWarning().noquote() << QStringLiteral("[settings] cannot store ") + key +
                                    QStringLiteral(": ") + error.message();
    }
}

}  // namespace veyra
