/*
 * Builds the sing-box engine document the client would produce from a JSON node list and optional
 * rule and route files. The bare flags --tun and --lan are pulled out before CommandLine parses
 * the rest, since CommandLine rejects an option without a value. Mode, uuid and control secret
 * come from options, rules and app routes from their files, nodes from the single positional; one
 * node goes to SingboxConfig::build, two or more to buildAutoSelect.
 */
#include "singbox_command.h"

#include "admin_error.h"
#include "admin_io.h"
#include "command_line.h"
#include "json_input.h"
#include "services/singbox/singbox_config.h"
#include "services/tunnel/app_route.h"

namespace veyra::admin {
namespace {

// One rule a line, trimmed; blank lines are skipped.
QStringList readRules(const std::optional<QString>& path) {
    QStringList rules;
    if (!path) {
        return rules;
    }
    const QString text = QString::fromUtf8(readFile(*path));
    // Splitting on \n alone leaves the \r of a CRLF line, which trimmed() then removes along with
    // other surrounding whitespace.
    for (const QString& line : text.split(u'\n')) {
        const QString rule = line.trimmed();
        if (!rule.isEmpty()) {
            rules.append(rule);
        }
    }
    return rules;
}

Json readArray(const QString& path) {
    Json value = parseJsonInput(readFile(path), path);
    if (!value.is_array()) {
        throw AppError(path + QStringLiteral(" 应为 JSON 数组"));
    }
    return value;
}

// Each array entry goes through Server::fromJson; an empty array is an error, so the builders
// below always get at least one node.
QList<Server> readNodes(const QString& path) {
    QList<Server> servers;
    for (const Json& entry : readArray(path)) {
        servers.append(Server::fromJson(entry));
    }
    if (servers.isEmpty()) {
        throw AppError(path + QStringLiteral(" 中没有节点"));
    }
    return servers;
}

// The domains of the enabled routes, split by where they send traffic.
struct RouteDomains {
    QStringList direct;
    QStringList proxy;
};

RouteDomains readRouteDomains(const std::optional<QString>& path) {
    RouteDomains domains;
    if (!path) {
        return domains;
    }
    for (const Json& entry : readArray(*path)) {
        const AppRoute route = AppRoute::fromJson(entry);
        // Disabled routes are dropped, and any action other than actionDirect counts as proxy;
        // domains of several routes are appended in file order.
        if (!route.enabled) {
            continue;
        }
        (route.action == AppRoute::actionDirect() ? domains.direct : domains.proxy)
            .append(route.domains);
    }
    return domains;
}

ProxyMode readMode(const std::optional<QString>& name) {
    if (!name) {
        return ProxyMode::rules;
    }
    const std::optional<ProxyMode> mode = proxyModeFromName(*name);
    if (!mode) {
        throw UsageError(QStringLiteral("未知模式：") + *name);
    }
    return *mode;
}

}  // namespace

void runSingbox(QStringList arguments) {
    const bool tunMode = arguments.removeAll(QStringLiteral("--tun")) > 0;
    const bool lanEnabled = arguments.removeAll(QStringLiteral("--lan")) > 0;
    const CommandLine line(
        arguments,
        {QStringLiteral("mode"), QStringLiteral("uuid"), QStringLiteral("uuid-file"),
         QStringLiteral("secret"), QStringLiteral("secret-file"), QStringLiteral("direct-rules"),
         QStringLiteral("proxy-rules"), QStringLiteral("app-routes")},
        1, 1);
    const ProxyMode mode = readMode(line.optional(QStringLiteral("mode")));
    // A missing uuid becomes an empty string.
    const QString userUuid = line.optionalSecret(QStringLiteral("uuid")).value_or(QString());
    const std::optional<QString> givenSecret = line.optionalSecret(QStringLiteral("secret"));
    // An absent or empty secret is replaced by a new one from makeClashApiSecret, so the output
    // can differ between runs unless a secret is given.
    const QString secret = (givenSecret && !givenSecret->isEmpty())
                               ? *givenSecret
                               : SingboxConfig::makeClashApiSecret();
    const QStringList directRules = readRules(line.optional(QStringLiteral("direct-rules")));
    const QStringList proxyRules = readRules(line.optional(QStringLiteral("proxy-rules")));
    const RouteDomains routes = readRouteDomains(line.optional(QStringLiteral("app-routes")));
    const QList<Server> servers = readNodes(line.positionals().constFirst());

    const QString document =
        servers.size() == 1
            ? SingboxConfig::build(servers.constFirst(), routes.direct, routes.proxy, directRules,
                                   proxyRules, lanEnabled, mode, tunMode, userUuid, secret)
            : SingboxConfig::buildAutoSelect(servers, routes.direct, routes.proxy, directRules,
                                             proxyRules, lanEnabled, mode, tunMode, userUuid,
                                             secret);
    writeStandardOutput(document.toUtf8() + '\n');
}

}  // namespace veyra::admin
