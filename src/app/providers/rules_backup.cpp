/*
 * Turns the rule lists and per-application routes into a JSON backup document and back, merges a
 * read backup into the live holders, and writes backup text to disk. buildRulesBackup stamps the
 * document with formatExportedAt. readRulesBackup parses and shape-checks the whole file, throwing
 * RulesBackupError before anything is changed. mergeRulesBackup then validates each entry and
 * passes it to the holders' add. writeRulesBackupFile goes through QSaveFile, so the target
 * changes only after a full write.
 */
#include "providers/rules_backup.h"

#include "providers/rule_entries.h"
#include "providers/rules_notifiers.h"

#include <QDateTime>
#include <QSaveFile>

#include <algorithm>

namespace veyra {

namespace {

// Written into every export; readRulesBackup does not look at it.
constexpr int backupVersion = 2;

Json stringArray(const QStringList& list) {
    Json array = Json::array();
    for (const QString& item : list) {
        array.push_back(toStdString(item));
    }
    return array;
}

RulesBackupError formatError(const QString& problem) {
    return RulesBackupError(QStringLiteral("备份文件格式错误：") + problem);
}

// The array under key, or nullptr when absent or null.
const Json* optionalArray(const Json& document, const char* key) {
    const auto it = document.find(key);
    // A null value counts as absent, so "proxyRules": null reads as an empty list rather than as
    // an error.
    if (it == document.end() || it->is_null()) {
        return nullptr;
    }
    if (!it->is_array()) {
        throw formatError(QLatin1String(key) + QStringLiteral(" 应为列表"));
    }
    return &*it;
}

QStringList ruleList(const Json& document, const char* key) {
    QStringList rules;
    const Json* array = optionalArray(document, key);
    if (!array) {
        return rules;
    }
    for (const Json& item : *array) {
        if (!item.is_string()) {
            // One non-string item fails the whole file, so a mixed list is never half imported.
            throw formatError(QLatin1String(key) + QStringLiteral(" 的条目应为字符串"));
        }
        rules.append(toQString(item.get<std::string>()));
    }
    return rules;
}

}  // namespace

QString formatExportedAt(std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    // floor rather than truncation keeps extraMicros non-negative even for times before the epoch.
    // For example, 45123 microseconds past a second gives millis ending in 045 and extraMicros
    // 123, printed as ".045123".
    const auto sinceEpoch = floor<microseconds>(at.time_since_epoch());
    const auto millis = floor<milliseconds>(sinceEpoch);
    const auto extraMicros = (sinceEpoch - millis).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis.count(), Qt::LocalTime);
    QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (extraMicros != 0) {
        // Padding turns 5 into "005", so the microsecond digits always take three places after the
        // millisecond digits.
        text += QString::number(extraMicros).rightJustified(3, u'0');
    }
    return text;
}

QByteArray buildRulesBackup(const QStringList& directRules, const QStringList& proxyRules,
                            const QList<AppRoute>& appRoutes,
                            std::chrono::system_clock::time_point at) {
    Json routes = Json::array();
    for (const AppRoute& route : appRoutes) {
        routes.push_back(route.toJson());
    }
    Json document = Json::object();
    document["version"] = backupVersion;
    document["exportedAt"] = toStdString(formatExportedAt(at));
    document["directRules"] = stringArray(directRules);
    document["proxyRules"] = stringArray(proxyRules);
    document["appRoutes"] = std::move(routes);
    // dump without an indent gives the compact single-line form.
    return QByteArray::fromStdString(document.dump());
}

RulesBackupContent readRulesBackup(const QByteArray& text) {
    // Parsing with exceptions turned off returns a discarded value for bad JSON; the next line
    // checks for it.
    const Json document =
        Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (document.is_discarded()) {
        throw RulesBackupError(QStringLiteral("备份文件不是有效的 JSON"));
    }
    if (!document.is_object()) {
        throw formatError(QStringLiteral("应为对象"));
    }
    RulesBackupContent content;
    content.directRules = ruleList(document, "directRules");
    content.proxyRules = ruleList(document, "proxyRules");
    // Routes are kept as raw JSON here and are only read as AppRoute during the merge.
    if (const Json* routes = optionalArray(document, "appRoutes")) {
        for (const Json& route : *routes) {
            content.appRoutes.append(route);
        }
    }
    return content;
}

RulesMergeResult mergeRulesBackup(const RulesBackupContent& backup, RulesNotifier& directRules,
                                  RulesNotifier& proxyRules, AppRoutesNotifier& appRoutes) {
    // The first count covers every entry in the file, including ones later skipped or found to be
    // duplicates. Only invalidSkipped grows during the merge.
    RulesMergeResult result{backup.entryCount(), 0};
    const auto mergeRules = [&result](const QStringList& rules, RulesNotifier& holder) {
        for (const QString& rule : rules) {
            // Validation uses the trimmed text, which is what RulesNotifier::add stores. The
            // untrimmed rule is passed on because add trims it again.
            if (!isValidRuleEntry(rule.trimmed())) {
                ++result.invalidSkipped;
                continue;
            }
            holder.add(rule);
        }
    };
    mergeRules(backup.proxyRules, proxyRules);
    mergeRules(backup.directRules, directRules);
    for (const Json& json : backup.appRoutes) {
        AppRoute route;
        try {
            route = AppRoute::fromJson(json);
        } catch (const AppError&) {
            // A route this version cannot read is skipped, as a duplicate would be.
            continue;
        }
        // A route is kept only if every domain is valid, so one bad domain skips the whole route
        // and counts once. A route with no domains passes.
        if (!std::all_of(route.domains.cbegin(), route.domains.cend(), isValidDomainEntry)) {
            ++result.invalidSkipped;
            continue;
        }
        appRoutes.add(route);
    }
    return result;
}

void writeRulesBackupFile(const QString& path, const QByteArray& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw AppError(file.errorString());
    }
    // A short write (a full disk, a file size limit) reports no error of its own, and commit
    // would then put the cut text in place: check the count and drop the copy instead.
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        throw AppError(QStringLiteral("文件未能完整写入"));
    }
    // commit puts the temporary file in place of path; if that step fails, the earlier file stays
    // as it was.
    if (!file.commit()) {
        throw AppError(file.errorString());
    }
}

}  // namespace veyra
