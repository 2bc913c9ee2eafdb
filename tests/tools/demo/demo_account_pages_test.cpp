/*
 * Tests account pages of the in-process demo backend through the relay client: the order list
 * after top-ups, and switching to a plan kept in the backpack. The helpers send panel calls with
 * the session token that signIn stored, so each test signs in before calling them.
 */
#include "demo_fixture.h"
#include "support/coro_test.h"

#include <QUrl>

#include <algorithm>

namespace veyra {
namespace {

class DemoAccountPagesTest : public DemoBackendTest {
protected:
    // Appends the token as the only query parameter, so path must carry no query of its own.
    // Returns the decoded JSON body of the relayed answer.
    Json call(const QByteArray& method, const QString& path, Json body = nullptr) {
        return await(relayClient()->send(
                         relayRequest(method, path + QStringLiteral("?token=") + token(), body)))
            .json;
    }

    // Pays on a payment page the way the client's payment sheet does, asking for JSON. Any status
    // other than 200 fails the test.
    void payAt(const QString& page) {
        HttpRequest pay;
        pay.method = "POST";
        pay.url = QUrl(page + QStringLiteral("/complete"));
        pay.headers = {{"Accept", "application/json"}};
        ASSERT_EQ(await(plainClient()->send(pay)).status, 200);
    }
};

TEST_F(DemoAccountPagesTest, APaidTopupIsListedAmongTheOrdersAndAnUnpaidOneIsNot) {
    signIn();
    const Json before = call("GET", QStringLiteral("/api/v1/order"));
    // The backend starts with exactly one top-up order already listed, so later counts are
    // measured against this.
    const auto seeded = std::count_if(before["data"].begin(), before["data"].end(),
                                      [](const Json& e) { return e["shop"] == "余额充值"; });
    EXPECT_EQ(seeded, 1) << before.dump();

    // This first top-up is created but never paid, so it must not appear in the list; only the
    // second one, of 10.0, is paid.
    call("POST", QStringLiteral("/api/v1/bob/payment/topup"),
         {{"amount", 12.34}, {"type", "alipay"}});
    const Json paid = call("POST", QStringLiteral("/api/v1/bob/payment/topup"),
                           {{"amount", 10.0}, {"type", "wechat"}});
    payAt(toQString(paid["url"].get<std::string>()));

    const Json after = call("GET", QStringLiteral("/api/v1/order"));
    // Newest first: the top-up just paid leads the list.
    ASSERT_FALSE(after["data"].empty());
    EXPECT_EQ(after["data"][0]["shop"], "余额充值");
    EXPECT_EQ(after["data"][0]["total"], "10.00");
    EXPECT_EQ(after["data"][0]["status"], "active");
    EXPECT_EQ(after["data"].size(), before["data"].size() + 1) << "the unpaid top-up is not listed";
}

TEST_F(DemoAccountPagesTest, APermanentGiftWaitsInTheBackpackAndRunsWithoutAnEndOnceSwitchedTo) {
    signIn();
    const Json backpack = call("GET", QStringLiteral("/api/v1/backpack"));
    const Json* gift = nullptr;
    // If several standby items carry this name, the last one found is used.
    for (const Json& item : backpack["standby"]) {
        if (item["shop_name"] == "永久体验包 · 赠送") {
            gift = &item;
        }
    }
    ASSERT_NE(gift, nullptr) << backpack.dump();
    const Json giftId = (*gift)["id"];

    const Json switched =
        call("POST", QStringLiteral("/api/v1/backpack/activate"), {{"bought_id", giftId}});
    ASSERT_EQ(switched["ret"], 1) << switched.dump();

    const Json now = call("GET", QStringLiteral("/api/v1/backpack"));
    EXPECT_EQ(now["active"]["shop_name"], "永久体验包 · 赠送");
    EXPECT_FALSE(now["active"].contains("class_expire")) << now.dump();
    // 50 << 30 is 50 GiB in bytes, 53687091200.
    EXPECT_EQ(now["active"]["transfer_enable"], int64_t{50} << 30);
    EXPECT_EQ(now["can_switch"], false);
    // The plan put away waits again, with its days left.
    ASSERT_EQ(now["standby"].size(), 2u);
    const Json info = call("GET", QStringLiteral("/api/v1/getuserinfo"));
    EXPECT_FALSE(info["info"]["user"].contains("class_expire")) << info.dump();
    EXPECT_EQ(info["info"]["user"]["class"], 1);
}

}  // namespace
}  // namespace veyra
