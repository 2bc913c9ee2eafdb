#pragma once

#include <QString>

#include <functional>

namespace veyra::demo {

class DemoStore;
class PlanLedger;
class PaymentDesk;

// What the panel's endpoint families share.
struct PanelContext {
    DemoStore& store;
    PlanLedger& ledger;
    PaymentDesk& payments;
    QString panelBaseUrl;         // "https://127.0.0.1:<port>": links in answers, payment pages
    QString subscriptionBaseUrl;  // "https://<subscription domain>"
    std::function<void(const QString&)> console;  // stands in for the e-mails the panel sends
};

}  // namespace veyra::demo
