#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace veyra {

class CancelToken;

// The engine's local control interface. Every request carries the per-connection secret, so
// no other local program or web page can read or steer the engine.
class EngineControl {
public:
    // address: "host:port" as written into the engine document.
    EngineControl(const QString& address, const QString& secret);

    // The member the group "proxy" uses now (may be empty while the engine has not tested).
    // Throws AppError on any failure or a status other than 200.
    QCoro::Task<QString> currentSelection(std::chrono::milliseconds connectTimeout,
                                          std::shared_ptr<CancelToken> cancel) const;

    QUrl url(const QString& path) const;
    QByteArray authorization() const;

private:
    QString m_address;
    QString m_secret;
};

}  // namespace veyra
