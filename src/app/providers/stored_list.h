#pragma once

#include "platform/preferences_store.h"

#include <QStringList>

#include <memory>

namespace veyra {

// String lists in the preferences store for state that must survive a store that fails: the
// app carries on from memory either way.

// The stored list; empty when absent, when there is no store or when it cannot be read.
QStringList readStoredList(const std::shared_ptr<PreferencesStore>& preferences,
                           const QString& key);

// Stores the list. A refused write is logged by key only (never the values) and not retried:
// the caller's new state already stands.
void writeStoredList(const std::shared_ptr<PreferencesStore>& preferences, const QString& key,
                     const QStringList& list);

}  // namespace veyra
