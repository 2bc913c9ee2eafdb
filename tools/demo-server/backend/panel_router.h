#pragma once

#include "backend/demo_state.h"
#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace veyra::demo {

// One panel request, whether it came straight to the panel or through the relay.
struct PanelCall {
    QByteArray method;
    QString path;  // "/api/v1/..."
    QUrlQuery query;
    Json body;  // the decoded JSON body; null when there is none or it is not JSON

    QString token() const;
    // A body string ("" when absent or not a string).
    QString text(const char* key) const;
    // A body integer, also from a string holding one.
    std::optional<int64_t> integer(const char* key) const;
    // A body number, also from a string holding one.
    std::optional<double> number(const char* key) const;
};

struct PanelAnswer {
    int status = 200;
    Json body;
};

// The panel's envelope: {"ret": 1, "msg": ...} and {"ret": 0, "msg": ...}.
Json succeeded(const QString& message);
PanelAnswer refused(const QString& message);

using PanelHandler = std::function<PanelAnswer(const PanelCall& call, DemoAccount* account)>;

// Finds the endpoint for a call. Endpoints that need the account get it from the "token"
// query parameter; without a valid one the answer is the panel's "not signed in" envelope.
class PanelRouter {
public:
    void add(const QByteArray& method, const QString& path, bool needsAccount,
             PanelHandler handler);
    // lookupAccount finds the account of a session token (nullptr when unknown).
    PanelAnswer handle(const PanelCall& call,
                       const std::function<DemoAccount*(const QString&)>& lookupAccount) const;

private:
    struct Route {
        QByteArray method;
        QString path;
        bool needsAccount;
        PanelHandler handler;
    };
    QList<Route> m_routes;
};

}  // namespace veyra::demo
