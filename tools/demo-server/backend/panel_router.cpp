/*
 * Reads typed values from a panel call's query and JSON body, builds the panel's ret/msg
 * envelopes, and sends calls on to registered handlers. Routes are tried in the order they were
 * added, and the first with a matching path and method runs. If its route asks for an account, the
 * account is looked up first. A known path called with another method gets 405; an unknown path
 * gets 404; both carry ret 0.
 */
#include "backend/panel_router.h"

namespace veyra::demo {
namespace {

// A null body, or any other body that is not an object, counts as having no members, so every
// accessor falls back to its empty result.
const Json* member(const Json& body, const char* key) {
    if (!body.is_object()) {
        return nullptr;
    }
    const auto it = body.find(key);
    return it == body.end() ? nullptr : &*it;
}

}  // namespace

QString PanelCall::token() const {
    return query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
}

QString PanelCall::text(const char* key) const {
    const Json* value = member(body, key);
    return value != nullptr && value->is_string() ? toQString(value->get<std::string>())
                                                  : QString();
}

// A JSON integer is taken as is. A string such as " 42 " is trimmed and parsed to 42. A floating
// JSON number such as 3.5 gives nothing.
std::optional<int64_t> PanelCall::integer(const char* key) const {
    const Json* value = member(body, key);
    if (value != nullptr && value->is_number_integer()) {
        return value->get<int64_t>();
    }
    if (value != nullptr && value->is_string()) {
        bool ok = false;
        const qlonglong parsed = toQString(value->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) {
            return parsed;
        }
    }
    return std::nullopt;
}

std::optional<double> PanelCall::number(const char* key) const {
    const Json* value = member(body, key);
    if (value != nullptr && value->is_number()) {
        return value->get<double>();
    }
    if (value != nullptr && value->is_string()) {
        bool ok = false;
        const double parsed = toQString(value->get<std::string>()).trimmed().toDouble(&ok);
        if (ok) {
            return parsed;
        }
    }
    return std::nullopt;
}

Json succeeded(const QString& message) {
    return {{"ret", 1}, {"msg", toStdString(message)}};
}

PanelAnswer refused(const QString& message) {
    return {200, {{"ret", 0}, {"msg", toStdString(message)}}};
}

void PanelRouter::add(const QByteArray& method, const QString& path, bool needsAccount,
                      PanelHandler handler) {
    m_routes.append({method, path, needsAccount, std::move(handler)});
}

PanelAnswer PanelRouter::handle(
    const PanelCall& call, const std::function<DemoAccount*(const QString&)>& lookupAccount) const {
    bool pathKnown = false;
    for (const Route& route : m_routes) {
        if (route.path != call.path) {
            continue;
        }
        pathKnown = true;
        if (route.method != call.method) {
            continue;
        }
        DemoAccount* account = nullptr;
        // A missing or unknown session is reported with HTTP 200 and ret -1, not with an error
        // status.
        if (route.needsAccount) {
            account = lookupAccount(call.token());
            if (account == nullptr) {
                return {200, {{"ret", -1}, {"msg", "登录已失效，请重新登录"}}};
            }
        }
        return route.handler(call, account);
    }
    if (pathKnown) {
        return {405, {{"ret", 0}, {"msg", "请求方法不被允许"}}};
    }
    return {404, {{"ret", 0}, {"msg", "接口不存在"}}};
}

}  // namespace veyra::demo
