#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace veyra::test {

// Engine documents shaped as the client writes them, with loopback ports so tests can run
// side by side.
struct EngineDocuments {
    // One vless node with uTLS, tag "proxy"; ports 0 pick free ones.
    static QJsonObject singleNode();
    // An urltest group "proxy" over node-0 (vless) and node-1 (trojan), then direct and block.
    static QJsonObject autoSelect(quint16 node0Port = 443, quint16 node1Port = 443);
    static QByteArray text(const QJsonObject& document);
};

// Sets (or with an undefined value removes) the value at a slash-separated path such as
// "outbounds/1/tls/utls", making objects on the way.
void setAt(QJsonObject& root, const QString& path, const QJsonValue& value);

}  // namespace veyra::test
