#pragma once

#include "core/error.h"
#include "core/json.h"
#include "providers/app_route.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

namespace veyra {

class AppRoutesNotifier;
class RulesNotifier;

// A backup file that cannot be read; the message says why, for "导入失败：".
class RulesBackupError : public AppError {
public:
    using AppError::AppError;
};

// The local time of an export in ISO-8601 extended form without a zone: milliseconds always,
// microseconds only when not zero ("2026-03-05T07:08:09.045" or "…09.045123").
QString formatExportedAt(std::chrono::system_clock::time_point at);

// The compact UTF-8 backup document ("version" 2) of the given lists, stamped with at.
QByteArray buildRulesBackup(const QStringList& directRules, const QStringList& proxyRules,
                            const QList<AppRoute>& appRoutes,
                            std::chrono::system_clock::time_point at);

// What a backup file holds. Route objects stay raw: one that does not read as a route is
// skipped when merging, yet counts as an entry of the file.
struct RulesBackupContent {
    QStringList directRules;
    QStringList proxyRules;
    QList<Json> appRoutes;

    // Entries in the file, duplicates included.
    qsizetype entryCount() const {
        return directRules.size() + proxyRules.size() + appRoutes.size();
    }
};

// Reads a backup file. The whole file is checked before anything is merged, so a bad file
// changes nothing. Throws RulesBackupError.
RulesBackupContent readRulesBackup(const QByteArray& text);

struct RulesMergeResult {
    // Entries in the file, duplicates and skipped ones included.
    qsizetype entryCount = 0;
    // Rules the engine could not read, and routes with such a domain: left out.
    qsizetype invalidSkipped = 0;
};

// Merges a read backup: proxy rules, then direct rules, then routes, each through the holder's
// add (so duplicates are skipped). Entries that are not valid rules are skipped and counted.
RulesMergeResult mergeRulesBackup(const RulesBackupContent& backup, RulesNotifier& directRules,
                                  RulesNotifier& proxyRules, AppRoutesNotifier& appRoutes);

// Writes a backup to path as a whole: the text goes to a temporary file beside it that replaces
// path only once completely written, so a failed write leaves an earlier backup as it was.
// Throws AppError with the reason.
void writeRulesBackupFile(const QString& path, const QByteArray& text);

}  // namespace veyra
