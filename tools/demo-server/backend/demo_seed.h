#pragma once

namespace veyra::demo {

class DemoStore;
class PlanLedger;
struct DemoSecrets;

// The state of a first start: the demo account with a plan in use, one waiting in the backpack,
// an expired purchase, wallet and commission balances, two invited friends and an answered
// ticket.
void seedDemoState(DemoStore& store, PlanLedger& ledger, const DemoSecrets& secrets);

}  // namespace veyra::demo
