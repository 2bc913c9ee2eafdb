#pragma once

#include <QString>

#include <functional>

namespace veyra::demo {

class DemoStore;
class PlanLedger;
class PaymentDesk;

// What the panel's endpoint families share.
// How the panel reports every account's plan, so that the client's other account states can be
// shown without editing the state file: as stored, expired yesterday, without a plan, or
// without an end date.
enum class AccountStyle { asStored, expired, justExpired, noPlan, unlimited, rich };

struct PanelContext {
    DemoStore& store;
    PlanLedger& ledger;
    PaymentDesk& payments;
    QString panelBaseUrl;         // "https://127.0.0.1:<port>": links in answers, payment pages
    QString subscriptionBaseUrl;  // "https://<subscription domain>"
    std::function<void(const QString&)> console;  // stands in for the e-mails the panel sends
    AccountStyle accountStyle = AccountStyle::asStored;
};

}  // namespace veyra::demo
