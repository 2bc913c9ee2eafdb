#pragma once

#include "core/build_settings.h"
#include "core/json.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace veyra {

// Operator settings that change without a release: domains, the subscription salt, feature
// flags and the newest version. Starts from built-in defaults; load() fetches, decrypts and
// verifies the signed document once at startup and applies it over them.
//
// A long-lived service, shared by pointer; it may be destroyed while a load is still waiting
// for an answer, and the load then ends without touching it.
class RemoteConfig {
public:
    struct Options {
        QStringList candidates;       // two https addresses, tried in order
        QString configKeyHex;         // 64 hex characters, or a text containing "REPLACE"
        QString signingPublicKeyPem;  // X.509 SubjectPublicKeyInfo PEM
        QString defaultPanelDomain;
        QString defaultSubscribeDomain;
        QString defaultRelayDomain;
        std::chrono::milliseconds attemptTimeout{8000};
        std::chrono::milliseconds stagger{500};
        // Trusted besides the system's for the fetch; startup passes the CA it loaded.
        QList<QSslCertificate> extraCaCertificates;

        // Every value but the trusted CA, which startup reads once from its file.
        static Options fromBuildSettings(const BuildSettings& settings);
    };

    explicit RemoteConfig(Options options = Options::fromBuildSettings(BuildSettings::current()));
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    const QStringList& apiDomains() const { return m_apiDomains; }
    const QStringList& subscribeDomains() const { return m_subscribeDomains; }
    const QStringList& middlewareHosts() const { return m_middlewareHosts; }
    const QString& encryptSalt() const { return m_encryptSalt; }
    qint64 encryptSaltVersion() const { return m_encryptSaltVersion; }
    const Json& featureFlags() const { return m_featureFlags; }  // an object
    const std::optional<QString>& newestVersion() const { return m_newestVersion; }
    bool mustUpdate() const { return m_mustUpdate; }
    const std::optional<QString>& updateNotes() const { return m_updateNotes; }
    const QMap<QString, QString>& downloadLinks() const { return m_downloadLinks; }

    // Never fails: any error leaves the fields as they stand at that moment. Logs nothing.
    QCoro::Task<> load();
    // The load with its error: throws AppError with the failure's text.
    QCoro::Task<> loadFromRemote();
    // Decrypts, decodes, verifies and applies a fetched body; throws AppError on failure.
    void applyBody(const QByteArray& body);

    // Applies a verified payload in the documented key order; throws AppError on a wrong type.
    // Keys applied before the failing one stay applied.
    void parseData(const Json& data);

    // A copy of builtIn with each remote entry appended unless already present.
    static QStringList merge(const QStringList& builtIn, const QStringList& remote);

private:
    void applyAppUpdate(const Json& update);

    Options m_options;
    QStringList m_apiDomains;
    QStringList m_subscribeDomains;
    QStringList m_middlewareHosts;
    QString m_encryptSalt;
    qint64 m_encryptSaltVersion = 0;
    Json m_featureFlags;
    std::optional<QString> m_newestVersion;
    bool m_mustUpdate = false;
    std::optional<QString> m_updateNotes;
    QMap<QString, QString> m_downloadLinks;
    // Expires with this object; a suspended load checks it before applying anything.
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};

}  // namespace veyra
