/*
 * Covers the support calls against the demo backend: support tickets and their replies, the
 * announcement, channel notices and the open-ticket count. It checks how loosely typed fields are
 * read and how refusals and broken answers surface. Faults replace a path's answer so that status
 * strings, missing authors and unreadable dates can be fed in. getUserStat and getTgNotices answer
 * a neutral value under transport faults where the other calls throw.
 */
#include "adapter_fixture.h"

#include "panel/adapters/panel_errors.h"
#include "panel/models/panel_format_error.h"
#include "support/coro_test.h"

#include <functional>

namespace veyra {
namespace {

using SupportTest = AdapterTest;

TEST_F(SupportTest, TicketConversationWithTheDemoStaff) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    const QList<Ticket> seeded = await(adapter->getTickets());
    ASSERT_EQ(seeded.size(), 1);
    const Ticket& first = seeded.front();
    EXPECT_EQ(first.title(), QStringLiteral("如何在多台设备上使用？"));
    // Status 1 is open. The list view carries no messages.
    EXPECT_EQ(first.status(), 1);
    EXPECT_GT(first.createdAt(), 0);
    EXPECT_TRUE(first.messages().isEmpty());

    const Ticket detail = await(adapter->getTicketDetail(first.id()));
    EXPECT_EQ(detail.id(), first.id());
    EXPECT_EQ(detail.title(), first.title());
    ASSERT_EQ(detail.messages().size(), 3);
    EXPECT_FALSE(detail.messages().at(0).isAdmin());
    EXPECT_TRUE(detail.messages().at(1).isAdmin());
    EXPECT_TRUE(detail.messages().at(1).content().contains(u"5 台设备"));
    EXPECT_GT(detail.messages().at(1).createdAt(), detail.messages().at(0).createdAt());
    // Markup arrives as the staff wrote it.
    EXPECT_TRUE(detail.messages().at(2).content().contains(u"<b>粗体</b>"));

    await(adapter->replyTicket(first.id(), QStringLiteral("谢谢，问题已解决")));
    const Ticket closed = await(adapter->getTicketDetail(first.id()));
    // A reply from the user closes this ticket in the demo. The staff answer brings the count from
    // 3 to 5, with the reply at 3 and the staff answer at 4.
    EXPECT_EQ(closed.status(), 0);
    ASSERT_EQ(closed.messages().size(), 5);
    EXPECT_EQ(closed.messages().at(3).content(), QStringLiteral("谢谢，问题已解决"));
    EXPECT_TRUE(closed.messages().at(4).isAdmin());

    await(adapter->createTicket(QStringLiteral("无法连接"), QStringLiteral("香港节点连不上")));
    const QList<Ticket> after = await(adapter->getTickets());
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.front().title(), QStringLiteral("无法连接"));
    // Only the new ticket is open, since the seeded one was closed by the reply.
    EXPECT_EQ(await(adapter->getUserStat()).openTickets(), 1);
}

TEST_F(SupportTest, RefusalsOfTheDemoStaff) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    // The seeded ticket is closed first, so that the first row below meets a closed ticket.
    const qint64 seeded = await(adapter->getTickets()).front().id();
    await(adapter->replyTicket(seeded, QStringLiteral("已解决")));
    const struct {
        const char* name;
        std::function<QCoro::Task<>()> call;
        QString failure;
    } cases[] = {
        {"reply to a closed ticket",
         [&] { return adapter->replyTicket(seeded, QStringLiteral("还有一个问题")); },
         QStringLiteral("工单已关闭，请提交新工单")},
        {"reply to someone else's ticket",
         [&] { return adapter->replyTicket(1, QStringLiteral("你好")); },
         QStringLiteral("工单不存在")},
        {"empty ticket",
         [&] { return adapter->createTicket(QStringLiteral(" "), QStringLiteral("内容")); },
         QStringLiteral("标题和内容不能为空")},
        {"unknown detail", [&]() -> QCoro::Task<> { (void)co_await adapter->getTicketDetail(1); },
         QStringLiteral("工单不存在")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = expectThrows<PanelRequestError>(c.call());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), c.failure);
    }
}

TEST_F(SupportTest, TicketFieldRules) {
    // The Direct route is used without signing in, because every answer here comes from a fault.
    const auto adapter = makeAdapter(Route::Direct);
    setFault(QStringLiteral("/api/v1/tickets"),
             answering(Json{{"ret", 1},
                            {"data",
                             {{{"id", 1}, {"status", "开启"}},
                              {{"id", 2}, {"status", "关闭"}},
                              {{"id", 3}, {"status", "开启"}, {"created_at", "garbage"}}}}}));
    const QList<Ticket> tickets = await(adapter->getTickets());
    ASSERT_EQ(tickets.size(), 3);
    // The status strings map to 1 and 0. A created_at that cannot be read becomes 0.
    EXPECT_EQ(tickets.at(0).status(), 1);
    EXPECT_EQ(tickets.at(1).status(), 0);
    EXPECT_EQ(tickets.at(2).createdAt(), 0);
    // The open count is derived from the same list, and two of the three tickets are open.
    EXPECT_EQ(await(adapter->getUserStat()).openTickets(), 2);

    setFault(QStringLiteral("/api/v1/ticket/detail"),
             answering(Json{{"ret", 1},
                            {"data",
                             {{"user_id", 7},
                              {"title", "t"},
                              {"message",
                               {{{"id", 1}, {"user_id", 7}, {"content", "mine"}},
                                {{"id", 2}, {"content", "no author"}}}}}}}));
    // The body has no id, so the detail takes 42 from the argument.
    const Ticket detail = await(adapter->getTicketDetail(42));
    EXPECT_EQ(detail.id(), 42);
    ASSERT_EQ(detail.messages().size(), 2);
    // A message whose user_id matches the ticket's user_id is the user's own. A message with no
    // user_id counts as staff.
    EXPECT_FALSE(detail.messages().at(0).isAdmin());
    EXPECT_TRUE(detail.messages().at(1).isAdmin());

    // Each body fails the detail parse: data is missing, a message id is a string, or user_id is a
    // string.
    const Json misshapen[] = {
        Json{{"ret", 1}},
        Json{{"ret", 1}, {"data", {{"message", {{{"id", "1"}}}}}}},
        Json{{"ret", 1}, {"data", {{"user_id", "7"}}}},
    };
    for (const Json& body : misshapen) {
        SCOPED_TRACE(body.dump());
        setFault(QStringLiteral("/api/v1/ticket/detail"), answering(body));
        EXPECT_TRUE(expectThrows<PanelFormatError>(adapter->getTicketDetail(42)));
    }
}

TEST_F(SupportTest, AnnouncementAndChannelNotices) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    const QList<Notice> notices = await(adapter->getNotices());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.front().id(), 1);
    EXPECT_EQ(notices.front().title(), QStringLiteral("欢迎使用 Veyra 演示服务"));
    // Announcement content keeps its HTML markup.
    EXPECT_TRUE(notices.front().content().startsWith(u"<p>"));

    const QList<TgNotice> posts = await(adapter->getTgNotices());
    ASSERT_EQ(posts.size(), 6);
    // The first post is 105, which is urgent and tagged with one hashtag.
    EXPECT_EQ(posts.front().id(), 105);
    EXPECT_TRUE(posts.front().isUrgent());
    EXPECT_EQ(posts.front().hashtags(), QStringList{QStringLiteral("维护")});
    EXPECT_EQ(posts.at(2).hashtags(),
              (QStringList{QStringLiteral("活动"), QStringLiteral("促销")}));
    EXPECT_EQ(posts.at(1).hashtags(), QStringList{QStringLiteral("更新")});  // sent as JSON text
    EXPECT_FALSE(posts.at(1).isUrgent());
    EXPECT_TRUE(posts.front().date().isValid());

    const struct {
        Json body;
        qsizetype count;
        QString title;
        QString content;
    } announcements[] = {
        {Json{{"ret", 1}, {"data", {{"title", "t"}}}}, 1, QStringLiteral("t"), QString()},
        {Json{{"ret", 0}, {"msg", "暂无公告"}}, 0, {}, {}},
        {Json{{"ret", 1}, {"data", "none"}}, 0, {}, {}},
    };
    for (const auto& c : announcements) {
        SCOPED_TRACE(c.body.dump());
        setFault(QStringLiteral("/api/v1/ann"), answering(c.body));
        const QList<Notice> got = await(adapter->getNotices());
        ASSERT_EQ(got.size(), c.count);
        if (c.count == 1) {
            EXPECT_EQ(got.front().id(), 1);
            EXPECT_EQ(got.front().title(), c.title);
            EXPECT_EQ(got.front().content(), c.content);
        }
    }
    // A top-level array is not an envelope, so getNotices raises PanelFormatError.
    setFault(QStringLiteral("/api/v1/ann"), answering(Json::array()));
    EXPECT_TRUE(expectThrows<PanelFormatError>(adapter->getNotices()));

    setFault(QStringLiteral("/api/v1/tgnotices"),
             answering(Json{{"ret", 0}, {"data", {{{"id", 1}, {"content", "x"}}}}}));
    EXPECT_TRUE(await(adapter->getTgNotices()).isEmpty());
}

// The calls that fail, and the two that answer a neutral value instead.
TEST_F(SupportTest, BrokenAnswers) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    const auto fault = [](auto change) {
        demo::DemoFault f;
        change(f);
        return f;
    };
    const struct {
        const char* name;
        demo::DemoFault fault;
    } faults[] = {
        {"status 503", fault([](auto& f) { f.status = 503; })},
        {"encrypted 500", fault([](auto& f) { f.encryptedError = true; })},
        {"malformed JSON", fault([](auto& f) { f.body = demo::DemoFault::Body::Malformed; })},
        {"wrong types", fault([](auto& f) { f.body = demo::DemoFault::Body::WrongType; })},
        {"dropped", fault([](auto& f) { f.dropConnection = true; })},
    };
    const struct {
        const char* name;
        std::function<QCoro::Task<>()> call;
        bool typed;  // a wrongly typed payload fails it
    } calls[] = {
        {"getTickets", [&]() -> QCoro::Task<> { (void)co_await adapter->getTickets(); }, true},
        {"getTicketDetail", [&]() -> QCoro::Task<> { (void)co_await adapter->getTicketDetail(1); },
         true},
        {"replyTicket", [&] { return adapter->replyTicket(1, QStringLiteral("x")); }, false},
        {"createTicket",
         [&] { return adapter->createTicket(QStringLiteral("t"), QStringLiteral("c")); }, false},
        {"getNotices", [&]() -> QCoro::Task<> { (void)co_await adapter->getNotices(); }, false},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        // The wrong-types fault only counts against calls whose payload is read strictly.
        const bool wrongTypes = f.fault.body == demo::DemoFault::Body::WrongType;
        setFault(QStringLiteral("/api/v1/*"), f.fault);
        for (const auto& c : calls) {
            SCOPED_TRACE(c.name);
            if (wrongTypes && !c.typed) {
                continue;  // their payload is not read, or only loosely
            }
            EXPECT_TRUE(expectThrows<AppError>(c.call()));
        }
        // Under every fault these two answer 0 and an empty list instead of throwing.
        EXPECT_EQ(await(adapter->getUserStat()).openTickets(), 0);
        EXPECT_TRUE(await(adapter->getTgNotices()).isEmpty());
        m_backend->clearFaults();
    }

    // A ret of 0 without a msg gives a fallback text that embeds the ret value.
    setFault(QStringLiteral("/api/v1/ticket/add"), answering(Json{{"ret", 0}}));
    const auto bare = expectThrows<PanelRequestError>(
        adapter->createTicket(QStringLiteral("t"), QStringLiteral("c")));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->message(), QStringLiteral("请求失败（ret=0）"));
}

}  // namespace
}  // namespace veyra
