#pragma once

#include "backend/demo_configuration.h"
#include "backend/fault_script.h"
#include "backend/panel_router.h"
#include "backend/relay_codec.h"
#include "devnet/http_exchange.h"

#include <optional>

namespace veyra::demo {

class AccountApi;
class DemoStore;
class PaymentPages;
class PlanLedger;
class SubscriptionFeed;

// Turns every request the HTTPS listener reads into an answer: the configuration document, the
// panel (on the panel host), the relay (on the relay host), the subscription server, the payment
// pages and the small services, with the scripted faults applied.
class DemoDispatcher {
public:
    struct Parts {
        DemoStore& store;
        PlanLedger& ledger;
        PanelRouter& router;
        AccountApi& accounts;
        PaymentPages& payments;
        const SubscriptionFeed& feed;
        FaultScript& faults;
        DemoAddresses addresses;
        DemoSecrets secrets;
        QByteArray configDocument;
    };

    explicit DemoDispatcher(Parts parts);

    ScriptedResponse dispatch(const ReceivedRequest& request);
    // Whether "/_demo/faults" accepts scripts (PUT replaces them, DELETE clears them).
    void setFaultEndpointEnabled(bool enabled) { m_faultEndpoint = enabled; }

private:
    ScriptedResponse serve(const ReceivedRequest& request, const QString& host,
                           const std::optional<DemoFault>& fault);
    ScriptedResponse relayed(const ReceivedRequest& request, const QString& host);
    ScriptedResponse configDocument(const std::optional<DemoFault>& fault) const;
    ScriptedResponse subscription(const QString& token, const std::optional<DemoFault>& fault);
    ScriptedResponse faultEndpoint(const ReceivedRequest& request);
    PanelAnswer panelAnswer(const PanelCall& call, const std::optional<DemoFault>& fault);
    static PanelCall panelCall(const QByteArray& method, const QString& pathAndQuery,
                               const QByteArray& body);

    Parts m_parts;
    RelayCodec m_relay;
    bool m_faultEndpoint = false;
    int m_nodeRotations = 0;
};

}  // namespace veyra::demo
