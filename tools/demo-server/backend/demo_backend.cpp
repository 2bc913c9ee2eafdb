/*
 * Builds and owns the whole demo backend. It loads or creates the state directory's secrets and CA
 * and issues a server certificate. It opens the store, the ledger and the payment desk, seeding
 * the store on first use, then opens the node ports and both listeners. Once the listeners report
 * their real ports, it creates the shared PanelContext and the three API objects, which register
 * their routes on one router, and hands all parts by reference to DemoDispatcher, which answers
 * every HTTPS request. Fault scripts and the account style can be changed before or after start;
 * values set early are stored and applied when the parts exist.
 */
#include "backend/demo_backend.h"

#include "backend/account_api.h"
#include "backend/commerce_api.h"
#include "backend/demo_dispatcher.h"
#include "backend/demo_seed.h"
#include "backend/demo_store.h"
#include "backend/node_ports.h"
#include "backend/panel_context.h"
#include "backend/panel_router.h"
#include "backend/payment_desk.h"
#include "backend/payment_pages.h"
#include "backend/plan_ledger.h"
#include "backend/static_site.h"
#include "backend/subscription_feed.h"
#include "backend/support_api.h"
#include "config/config_document_packer.h"
#include "core/error.h"
#include "devnet/http_listener.h"

namespace veyra::demo {
namespace {

// Node counts handed to NodePorts: ports that accept connections and ports that refuse them, both
// fed into the subscription feed.
constexpr int kAcceptingNodes = 12;
constexpr int kRefusingNodes = 5;

// Turns a failed listen into an AppError that names the port and the listener's error text.
void listenOrThrow(HttpListener& listener, quint16 port) {
    if (!listener.listen(port)) {
        throw AppError(
            QStringLiteral("无法监听 127.0.0.1:%1：%2").arg(port).arg(listener.errorString()));
    }
}

}  // namespace

DemoBackend::DemoBackend(QObject* parent) : QObject(parent) {}

DemoBackend::~DemoBackend() {
    // The listeners go first: nothing may reach the dispatcher while the parts are torn down.
    delete m_https;
    delete m_http;
}

// Any step that fails throws AppError, and start throws again if it already completed, since
// m_dispatcher is set only at its end.
void DemoBackend::start(const QString& stateDir, DemoPorts ports) {
    if (m_dispatcher) {
        throw AppError(QStringLiteral("演示后端已经启动"));
    }
    m_stateDir = QDir(stateDir);
    if (!m_stateDir.mkpath(QStringLiteral("."))) {
        throw AppError(QStringLiteral("无法创建状态目录：") + stateDir);
    }
    // Made absolute so caFile(), which is written into the overrides file, stays valid from any
    // working directory.
    m_stateDir.makeAbsolute();
    m_secrets = DemoSecrets::loadOrCreate(m_stateDir);
    const CertificateAuthority authority = loadOrCreateAuthority(m_stateDir);
    m_caCertificate = authority.certificate();
    IssuedCertificate leaf;
    try {
        leaf = authority.issueServerCertificate("127.0.0.1", "Veyra demo backend",
                                                "IP:127.0.0.1,DNS:localhost");
    } catch (const std::runtime_error&) {
        throw AppError(QStringLiteral("无法签发服务器证书"));
    }

    m_store = std::make_unique<DemoStore>(stateFile());
    m_ledger = std::make_unique<PlanLedger>(*m_store);
    m_desk = std::make_unique<PaymentDesk>(*m_store, *m_ledger);
    // A missing or unreadable state file leads to seeding, which creates the demo account from the
    // secrets.
    if (!m_store->load()) {
        seedDemoState(*m_store, *m_ledger, m_secrets);
    }

    m_nodePorts = new NodePorts(this);
    if (!m_nodePorts->open(kAcceptingNodes, kRefusingNodes)) {
        throw AppError(QStringLiteral("无法为演示节点打开端口"));
    }
    // Reads m_dispatcher when a request is dispatched rather than capturing it, because the
    // dispatcher is only built further down.
    const auto dispatch = [this](const ReceivedRequest& request) {
        return m_dispatcher->dispatch(request);
    };
    m_https = new HttpListener(TlsIdentity{leaf.certificate, leaf.key}, dispatch, this);
    listenOrThrow(*m_https, ports.https);
    // The plain-HTTP listener answers only /generate_204 with no content and 404 for every other
    // path, for the engine's connectivity check.
    m_http = new HttpListener(
        std::nullopt,
        [](const ReceivedRequest& request) {
            return request.path == QLatin1String("/generate_204")
                       ? StaticSite::noContent()
                       : ScriptedResponse::text(404, "not found");
        },
        this);
    listenOrThrow(*m_http, ports.http);
    // Addresses are taken from the listeners after listening, so a requested port of 0 is replaced
    // by the port actually bound.
    m_addresses = DemoAddresses{m_https->port(), m_http->port()};

    // The console callback turns panel e-mails into consoleLine signals. m_accountStyle is copied
    // in here, which is why setAccountStyle also updates the context.
    m_context = std::make_unique<PanelContext>(
        PanelContext{*m_store, *m_ledger, *m_desk, m_addresses.panelBaseUrl(),
                     QStringLiteral("https://") + m_addresses.subscribeDomain(),
                     [this](const QString& line) { Q_EMIT consoleLine(line); }, m_accountStyle});
    m_router = std::make_unique<PanelRouter>();
    m_accountApi = std::make_unique<AccountApi>(*m_context);
    m_commerceApi = std::make_unique<CommerceApi>(*m_context);
    m_supportApi = std::make_unique<SupportApi>(*m_context);
    m_accountApi->addRoutes(*m_router);
    m_commerceApi->addRoutes(*m_router);
    m_supportApi->addRoutes(*m_router);
    m_paymentPages = std::make_unique<PaymentPages>(*m_store, *m_desk, m_addresses.panelBaseUrl());
    m_feed = std::make_unique<SubscriptionFeed>(m_nodePorts->accepting(), m_nodePorts->refusing());

    // The configuration document is packed once, signed and encrypted with the state directory's
    // keys; later requests serve these same bytes.
    const QByteArray document =
        packConfigDocument(configPayload(m_addresses, m_secrets), m_secrets.signingPrivateKeyPem,
                           m_secrets.configKeyHex);
    m_dispatcher = std::make_unique<DemoDispatcher>(
        DemoDispatcher::Parts{*m_store, *m_ledger, *m_router, *m_accountApi, *m_paymentPages,
                              *m_feed, m_faults, m_addresses, m_secrets, document});
    // Applies a setting made before start, since the dispatcher did not exist then.
    m_dispatcher->setFaultEndpointEnabled(m_faultEndpoint);

    m_overrides = demo::developerOverrides(m_addresses, m_secrets, caFile());
    // The overrides are written as indented JSON with a trailing newline, next to the CA and state
    // files.
    writePrivateFile(overridesFile(), QByteArray::fromStdString(m_overrides.dump(2)) + '\n');
}

const QList<quint16>& DemoBackend::acceptingNodePorts() const {
    return m_nodePorts->accepting();
}

const QList<quint16>& DemoBackend::refusingNodePorts() const {
    return m_nodePorts->refusing();
}

QString DemoBackend::caFile() const {
    return m_stateDir.filePath(QStringLiteral("ca.pem"));
}

QString DemoBackend::stateFile() const {
    return m_stateDir.filePath(QStringLiteral("state.json"));
}

QString DemoBackend::overridesFile() const {
    return m_stateDir.filePath(QStringLiteral("overrides.json"));
}

void DemoBackend::setFault(const QString& pathPattern, DemoFault fault) {
    m_faults.set(pathPattern, std::move(fault));
}

void DemoBackend::clearFaults() {
    m_faults.clear();
}

// Stored for a later start and, once started, pushed into the live context so the next panel
// answer uses it.
void DemoBackend::setAccountStyle(AccountStyle style) {
    m_accountStyle = style;
    if (m_context) {
        m_context->accountStyle = style;
    }
}

void DemoBackend::setFaultEndpointEnabled(bool enabled) {
    m_faultEndpoint = enabled;
    if (m_dispatcher) {
        m_dispatcher->setFaultEndpointEnabled(enabled);
    }
}

}  // namespace veyra::demo
