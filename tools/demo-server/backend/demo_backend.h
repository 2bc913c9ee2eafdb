#pragma once

#include "backend/demo_configuration.h"
#include "backend/fault_script.h"
#include "backend/panel_context.h"
#include "backend/state_files.h"
#include "core/json.h"

#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <memory>

namespace veyra {
class HttpListener;
}

namespace veyra::demo {

class AccountApi;
class CommerceApi;
class DemoDispatcher;
class DemoStore;
class NodePorts;
class PanelRouter;
class PaymentDesk;
class PaymentPages;
class PlanLedger;
class SubscriptionFeed;
class SupportApi;
struct PanelContext;

// Ports to listen on; 0 takes any free port.
struct DemoPorts {
    quint16 https = 0;
    quint16 http = 0;
};

// The demo backend: plays the configuration hosts, the panel, the relay, the subscription
// server, the payment provider, the chat service and the small check services on 127.0.0.1,
// served by the event loop of the thread that starts it. Its keys, CA and state live in the
// state directory and survive restarts; the demo account is created on the first start.
class DemoBackend : public QObject {
    Q_OBJECT
public:
    explicit DemoBackend(QObject* parent = nullptr);
    ~DemoBackend() override;

    // Throws AppError when the state directory cannot be used or a port cannot be had.
    void start(const QString& stateDir, DemoPorts ports = {});

    const DemoAddresses& addresses() const { return m_addresses; }
    quint16 httpsPort() const { return m_addresses.httpsPort; }
    quint16 httpPort() const { return m_addresses.httpPort; }
    const QList<quint16>& acceptingNodePorts() const;
    const QList<quint16>& refusingNodePorts() const;

    QString caFile() const;
    QSslCertificate caCertificate() const { return m_caCertificate; }
    QString stateFile() const;
    QString overridesFile() const;
    // The developer-overrides settings for a client of this backend (also in overridesFile()).
    const Json& developerOverrides() const { return m_overrides; }
    // The keys and the demo account's sign-in.
    const DemoSecrets& secrets() const { return m_secrets; }
    QString demoEmail() const { return m_secrets.demoEmail; }
    QString demoPassword() const { return m_secrets.demoPassword; }

    // Scripted faults, by path pattern (an exact path, or a prefix and "*"). A relayed panel
    // call is matched by its inner panel path ("/api/v1/login"), then by its relay path.
    void setFault(const QString& pathPattern, DemoFault fault);
    void clearFaults();
    // Lets "/_demo/faults" take fault scripts over HTTPS (off unless asked for).
    void setFaultEndpointEnabled(bool enabled);
    // How the panel reports the accounts' plans from now on.
    void setAccountStyle(AccountStyle style);

Q_SIGNALS:
    // What the panel would e-mail (registration codes, reset links), one line each.
    void consoleLine(const QString& line);

private:
    QDir m_stateDir;
    DemoSecrets m_secrets;
    DemoAddresses m_addresses;
    QSslCertificate m_caCertificate;
    Json m_overrides;
    FaultScript m_faults;
    bool m_faultEndpoint = false;
    AccountStyle m_accountStyle = AccountStyle::asStored;

    std::unique_ptr<DemoStore> m_store;
    std::unique_ptr<PlanLedger> m_ledger;
    std::unique_ptr<PaymentDesk> m_desk;
    std::unique_ptr<PanelContext> m_context;
    std::unique_ptr<AccountApi> m_accountApi;
    std::unique_ptr<CommerceApi> m_commerceApi;
    std::unique_ptr<SupportApi> m_supportApi;
    std::unique_ptr<PanelRouter> m_router;
    std::unique_ptr<PaymentPages> m_paymentPages;
    std::unique_ptr<SubscriptionFeed> m_feed;
    std::unique_ptr<DemoDispatcher> m_dispatcher;
    NodePorts* m_nodePorts = nullptr;
    HttpListener* m_https = nullptr;
    HttpListener* m_http = nullptr;
};

}  // namespace veyra::demo
