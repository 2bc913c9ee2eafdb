#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace veyra::demo {

// Everything the backend remembers across restarts, saved as JSON after each change. Plain
// standard types so that the JSON form follows from the member names.

struct DemoPayback {
    std::string userName;
    int64_t amountFen = 0;
};

struct DemoAccount {
    int64_t id = 0;
    std::string email;  // lower case
    std::string passwordSalt;
    std::string passwordHash;  // hexadecimal SHA-256 of the salt followed by the password
    std::string uuid;
    std::string subscriptionToken;
    std::string inviteCode;
    int64_t invitedBy = 0;
    int64_t balanceFen = 0;
    int64_t commissionFen = 0;
    std::vector<DemoPayback> paybacks;
    int64_t uploadBytes = 0;
    int64_t downloadBytes = 0;
    int64_t bonusTrafficBytes = 0;  // earned by check-ins
    int64_t lastCheckIn = 0;        // Unix seconds; 0 = never
    int64_t lastSwitch = 0;
    int64_t createdAt = 0;
    std::vector<std::string> tokenHashes;  // hexadecimal SHA-256 of each session token
};

// A bought plan: active, waiting in the backpack (never activated or put away), or expired.
struct DemoPurchase {
    int64_t id = 0;
    int64_t accountId = 0;
    int64_t itemId = 0;
    std::string shopName;
    int64_t planClass = 0;
    int64_t deviceLimit = 0;
    int64_t planDays = 0;     // when waiting: the days left
    int64_t planTraffic = 0;  // bytes; when waiting: the traffic left
    int64_t priceFen = 0;
    int64_t boughtAt = 0;
    bool active = false;
    int64_t activatedAt = 0;  // 0 while waiting
    int64_t expiresAt = 0;    // 0 while waiting
    // The payment's trade number, the order's id in the order list; empty for purchases made
    // before trade numbers existed, which are listed under their id.
    std::string tradeNo;
    // Never runs out once in use (a gift): no end date is reported while it is active.
    bool permanent = false;
};

// A payment started on a payment page (a web purchase or a top-up).
struct DemoPayment {
    std::string id;    // random, unguessable: it is part of the payment page's address
    std::string kind;  // "purchase" or "topup"
    int64_t accountId = 0;
    int64_t itemId = 0;  // purchases only
    int64_t amountFen = 0;
    std::string channel;
    bool paid = false;
    int64_t createdAt = 0;
};

struct DemoTicketMessage {
    int64_t id = 0;
    int64_t userId = 0;
    std::string content;
    int64_t createdAt = 0;
};

struct DemoTicket {
    int64_t id = 0;
    int64_t accountId = 0;
    std::string title;
    bool open = true;
    int64_t createdAt = 0;
    std::vector<DemoTicketMessage> messages;
};

struct DemoState {
    int64_t nextId = 1000;
    std::vector<DemoAccount> accounts;
    std::vector<DemoPurchase> purchases;
    std::vector<DemoPayment> payments;
    std::vector<DemoTicket> tickets;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(DemoPayback, userName, amountFen)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(DemoAccount, id, email, passwordSalt, passwordHash,
                                                uuid, subscriptionToken, inviteCode, invitedBy,
                                                balanceFen, commissionFen, paybacks, uploadBytes,
                                                downloadBytes, bonusTrafficBytes, lastCheckIn,
                                                lastSwitch, createdAt, tokenHashes)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(DemoPurchase, id, accountId, itemId, shopName,
                                                planClass, deviceLimit, planDays, planTraffic,
                                                priceFen, boughtAt, active, activatedAt, expiresAt,
                                                tradeNo, permanent)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(DemoPayment, id, kind, accountId, itemId, amountFen,
                                                channel, paid, createdAt)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(DemoTicketMessage, id, userId, content, createdAt)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(DemoTicket, id, accountId, title, open, createdAt,
                                                messages)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(DemoState, nextId, accounts, purchases, payments,
                                                tickets)

}  // namespace veyra::demo
