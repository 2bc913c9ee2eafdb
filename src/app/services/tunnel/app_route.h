#pragma once

#include "core/error.h"
#include "core/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

// A stored route or backup entry whose JSON does not have the expected shape. The message
// names the key: "规则数据格式错误：AppRoute.id 应为字符串".
class RouteFormatError : public AppError {
public:
    using AppError::AppError;
};

// One per-application route: a named group of domains sent "proxy" or "direct". Only enabled,
// action and domains reach the engine; the node choice is kept for display.
struct AppRoute {
    QString id;
    QString name;
    QString iconLetter;
    quint32 iconColor = defaultIconColor;  // ARGB
    QStringList domains;
    QString action = actionProxy();
    bool enabled = true;
    std::optional<qint64> serverId;
    std::optional<QString> serverName;
    std::optional<QString> packageName;

    static constexpr quint32 defaultIconColor = 0xFF6366F1;
    static QString actionProxy() { return QStringLiteral("proxy"); }
    static QString actionDirect() { return QStringLiteral("direct"); }

    // Keys in field order; absent optionals are written as null.
    Json toJson() const;
    // Throws RouteFormatError when json is not an object or a key holds the wrong kind.
    static AppRoute fromJson(const Json& json);

    // The node choice is always replaced: leaving serverId/serverName out clears it.
    AppRoute copyWith(std::optional<QString> newAction = std::nullopt,
                      std::optional<QStringList> newDomains = std::nullopt,
                      std::optional<bool> newEnabled = std::nullopt,
                      std::optional<qint64> newServerId = std::nullopt,
                      std::optional<QString> newServerName = std::nullopt) const;

    bool operator==(const AppRoute&) const = default;
};

}  // namespace veyra
