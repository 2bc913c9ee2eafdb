#pragma once

#include "backend/demo_backend.h"
#include "core/json.h"
#include "net/http_client.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace veyra {

class RemoteConfig;

// A demo backend started in-process on a fresh state directory, and clients that trust its CA.
class DemoBackendTest : public ::testing::Test {
protected:
    DemoBackendTest();

    // Stops the backend and starts a new one on the same state directory.
    void restart();

    // Trusts the backend's CA; never uses a proxy.
    std::unique_ptr<HttpClient> plainClient() const;
    // The panel client's relay step, configured from the backend's own configuration document.
    std::unique_ptr<HttpClient> relayClient() const;
    std::shared_ptr<RemoteConfig> loadedRemoteConfig() const;

    // A panel request on the relay host, which the relay client rewrites.
    HttpRequest relayRequest(const QByteArray& method, const QString& pathAndQuery,
                             Json body = nullptr) const;
    // Signs the demo account in through the relay; returns the login "data".
    Json signIn();
    QString token() const { return toQString(m_loginData["token"].get<std::string>()); }

    QTemporaryDir m_stateDir;
    std::unique_ptr<demo::DemoBackend> m_backend;
    Json m_loginData;
};

}  // namespace veyra
