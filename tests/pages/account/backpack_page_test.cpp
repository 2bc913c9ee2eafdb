/*
 * Tests the backpack page, which shows the active plan, the standby plans and the control for
 * switching between them, against the demo session. Each test opens a fresh page and waits until
 * it has left its progress face. It then checks the cards and acts on them through their buttons
 * and the confirm dialog. Faults set on backpack endpoints replace the panel's answers, so
 * refusals, odd payloads and failed loads can be shown. Backend state is read straight from the
 * panel adapter to confirm what a click did or did not send.
 */
#include "pages/account/backpack_page.h"
#include "account_fixture.h"
#include "components/confirm_dialog.h"
#include "components/usage_bar.h"
#include "pages/account/backpack_cards.h"
#include "panel/adapters/panel_adapter.h"
#include "support/accessibility.h"
#include "support/coro_test.h"

namespace veyra::account_test {
namespace {

// The name of the standby plan that the switching tests activate.
const QString kGift = QStringLiteral("永久体验包 · 赠送");

class BackpackPageTest : public AccountUiTest {
protected:
    // Waits only for the page to leave its progress face, so a caller can get a list, empty or
    // error face.
    BackpackPage* open() {
        auto* page = show(new BackpackPage(*m_container));
        EXPECT_TRUE(eventually([&] { return page->face() != BackpackPage::Face::progress; }));
        return page;
    }

    // Returns the first standby card with that shop name, or null if there is none.
    StandbyCard* standby(BackpackPage* page, const QString& name) {
        for (StandbyCard* card : page->standbyCards()) {
            if (card->item().shopName() == name) {
                return card;
            }
        }
        return nullptr;
    }

    // Reads the backpack straight from the panel adapter, not the page, to see what the backend
    // holds.
    BackpackResult panelBackpack() {
        return await(m_container->panelAdapterProvider()->getBackpack());
    }
};

// The demo account has an active plan with an end date and two standby plans. It has no monthly
// limit yet, so there is no banner and every switch button is enabled.
TEST_F(BackpackPageTest, ShowsThePlanInUseAndThePlansWaiting) {
    BackpackPage* page = open();
    ASSERT_EQ(page->face(), BackpackPage::Face::list);
    EXPECT_EQ(page->sectionTitles(),
              (QStringList{QStringLiteral("当前激活"), QStringLiteral("背包中（2个）")}));
    ASSERT_NE(page->activeCard(), nullptr);
    EXPECT_NE(page->activeCard()->rowValue(QStringLiteral("到期时间")), QStringLiteral("永久"));
    EXPECT_EQ(page->limitBanner(), nullptr);
    ASSERT_EQ(page->standbyCards().size(), 2);
    for (StandbyCard* card : page->standbyCards()) {
        EXPECT_TRUE(card->switchButton()->isEnabled());
    }
    StandbyCard* gift = standby(page, kGift);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->rowValue(QStringLiteral("套餐流量")), QStringLiteral("50.00 GB"));
    // Expects unnamedControls to report nothing for the whole page.
    EXPECT_EQ(unnamedControls(page), "");
}

TEST_F(BackpackPageTest, SwitchingAsksThenActivatesAndTheMonthlyLimitShows) {
    BackpackPage* page = open();
    StandbyCard* gift = standby(page, kGift);
    ASSERT_NE(gift, nullptr);

    // Cancelling sends nothing.
    gift->switchButton()->click();
    auto* question = openOverlay<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title(), QStringLiteral("切换套餐"));
    EXPECT_EQ(question->message(),
              QStringLiteral(
                  "确认切换到「永久体验包 · 赠送」？\n\n• 当前套餐的剩余天数和流量将被快照保存\n"
                  "• 每月只可切换一次\n• 切换后立即生效"));
    EXPECT_TRUE(press(question, QStringLiteral("取消")));
    // Gives any request time to go out before checking that the backend still allows a switch.
    QTest::qWait(300);
    EXPECT_TRUE(panelBackpack().canSwitch());

    // The card is looked up again by name, not reused from the pointer fetched before the dialog.
    standby(page, kGift)->switchButton()->click();
    question = openOverlay<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(press(question, QStringLiteral("确认切换")));
    // The page reloads after the switch, so the wait covers the list face, an active card and the
    // new limit banner together.
    ASSERT_TRUE(eventually([&] {
        return page->face() == BackpackPage::Face::list && page->activeCard() &&
               page->limitBanner() != nullptr;
    }));
    EXPECT_TRUE(notices().contains(QStringLiteral("套餐切换成功！新套餐已立即生效")));
    EXPECT_EQ(page->activeCard()->rowValue(QStringLiteral("到期时间")), QStringLiteral("永久"));
    EXPECT_TRUE(
        page->limitBanner()->text().startsWith(QStringLiteral("本月已切换，下次可切换时间：")));
    // A switch uses up the month, so every remaining switch button is disabled.
    for (StandbyCard* card : page->standbyCards()) {
        EXPECT_FALSE(card->switchButton()->isEnabled());
    }
    // The session follows: the account's plan is now the gift.
    ASSERT_TRUE(eventually([&] {
        const auto& user = m_container->authNotifierProvider().value()->user;
        return user && user->className() == kGift;
    }));
}

// The fault makes the activate call return ret 0. The "Exception: " prefix is stripped from the
// toast. The list stays with its two cards.
TEST_F(BackpackPageTest, ARefusedSwitchKeepsTheListAndShowsThePanelsMessage) {
    setFault(QStringLiteral("/api/v1/backpack/activate"),
             answering(Json{{"ret", 0}, {"msg", "Exception: 本月已切换过套餐"}}));
    BackpackPage* page = open();
    standby(page, kGift)->switchButton()->click();
    auto* question = openOverlay<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    press(question, QStringLiteral("确认切换"));
    ASSERT_TRUE(eventually([&] { return !notices().isEmpty(); }));
    EXPECT_EQ(notices(), QStringList{QStringLiteral("本月已切换过套餐")});
    EXPECT_EQ(Toast::shownIn(m_window.get()).front()->kind(), ToastKind::error);
    ASSERT_TRUE(eventually([&] { return page->face() == BackpackPage::Face::list; }));
    EXPECT_EQ(page->standbyCards().size(), 2);
}

// A standby item with id, name, 30 days, 10 GiB of plan traffic and a purchase time. update
// overwrites or adds the keys in extra.
Json panelItem(Json extra) {
    Json item = {{"id", 7},
                 {"shop_name", "测试套餐"},
                 {"plan_days", 30},
                 {"plan_traffic", int64_t{10} << 30},
                 {"datetime", "2024-01-02 03:04:05"}};
    item.update(extra);
    return item;
}

// Each case replaces the backpack fault, opens a new page and deletes it at the end, so the cases
// do not share a page.
TEST_F(BackpackPageTest, WhatThePanelSaysIsReflected) {
    const QString path = QStringLiteral("/api/v1/backpack");
    const struct {
        const char* name;
        Json body;
    } cases[] = {
        {"switch flag missing", Json{{"ret", 1}, {"standby", {panelItem(Json::object())}}}},
        {"not allowed, no next time",
         Json{{"ret", 1}, {"standby", {panelItem(Json::object())}}, {"can_switch", false}}},
        {"used above the allowance",
         Json{{"ret", 1},
              {"active", panelItem({{"transfer_enable", 1000}, {"used_traffic", 5000}})}}},
        {"one byte of plan traffic",
         Json{{"ret", 1}, {"standby", {panelItem({{"plan_traffic", 1}})}}}},
        {"empty", Json{{"ret", 1}, {"active", nullptr}, {"standby", Json::array()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setFault(path, answering(c.body));
        BackpackPage* page = open();
        const std::string name = c.name;
        // A missing can_switch flag leaves switching allowed. With no active plan, there is no
        // active card.
        if (name == "switch flag missing") {
            ASSERT_EQ(page->standbyCards().size(), 1);
            EXPECT_TRUE(page->standbyCards().front()->switchButton()->isEnabled());
            EXPECT_EQ(page->activeCard(), nullptr);
        } else if (name == "not allowed, no next time") {
            ASSERT_EQ(page->standbyCards().size(), 1);
            EXPECT_FALSE(page->standbyCards().front()->switchButton()->isEnabled());
            EXPECT_EQ(page->limitBanner(), nullptr);
        } else if (name == "used above the allowance") {
            ASSERT_NE(page->activeCard(), nullptr);
            EXPECT_DOUBLE_EQ(page->activeCard()->usageBar()->fraction(), 1.0);
            EXPECT_EQ(page->activeCard()->usageBar()->level(), UsageLevel::critical);
            EXPECT_EQ(page->activeCard()->remainingText(), QStringLiteral("剩余 0 B"));
            EXPECT_EQ(page->activeCard()->rowValue(QStringLiteral("到期时间")),
                      QStringLiteral("永久"));
            EXPECT_EQ(page->activeCard()->rowValue(QStringLiteral("剩余天数")),
                      QStringLiteral("0 天"));
        } else if (name == "one byte of plan traffic") {
            ASSERT_EQ(page->standbyCards().size(), 1);
            EXPECT_EQ(page->standbyCards().front()->rowValue(QStringLiteral("套餐流量")),
                      QStringLiteral("0.0 KB"));
            EXPECT_EQ(page->standbyCards().front()->rowValue(QStringLiteral("购买时间")),
                      QStringLiteral("2024-01-02 03:04:05"));
        } else {
            EXPECT_EQ(page->face(), BackpackPage::Face::empty);
        }
        delete page;
    }
}

// The failed load shows the panel's message without its prefix. After the fault is cleared, retry
// loads the list.
TEST_F(BackpackPageTest, AFailedLoadShowsTheErrorAndRetryLoadsAgain) {
    setFault(QStringLiteral("/api/v1/backpack"),
             answering(Json{{"ret", 0}, {"msg", "Exception: 背包暂不可用"}}));
    BackpackPage* page = open();
    ASSERT_EQ(page->face(), BackpackPage::Face::error);
    EXPECT_EQ(page->errorText(), QStringLiteral("背包暂不可用"));
    EXPECT_EQ(unnamedControls(page), "");

    m_backend->clearFaults();
    page->retryButton()->click();
    ASSERT_TRUE(eventually([&] { return page->face() == BackpackPage::Face::list; }));
}

}  // namespace
}  // namespace veyra::account_test
