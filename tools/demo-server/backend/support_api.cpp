/*
 * Serves the panel's ticket, announcement and channel-notice endpoints by registering handlers on
 * a PanelRouter. The ticket handlers read and change the tickets held in the shared DemoStore
 * state and call save after each change. New tickets and their messages draw ids from the store's
 * nextId, and each new ticket or reply gets an automatic staff answer. Announcement and notices
 * are built fresh on each call, with times relative to DemoStore::now().
 */
#include "backend/support_api.h"

#include "backend/demo_store.h"

#include <QDateTime>

namespace veyra::demo {
namespace {

// These limits count the UTF-16 code units of the trimmed text, as QString::size does.
constexpr qsizetype kMaximumTitleLength = 100;
constexpr qsizetype kMaximumContentLength = 5000;

// The status is the word for open or closed rather than a number, and the creation time is local
// date-time text.
Json ticketSummary(const DemoTicket& ticket) {
    return {{"id", ticket.id},
            {"title", ticket.title},
            {"status", ticket.open ? "开启" : "关闭"},
            {"created_at", toStdString(localDateTimeText(ticket.createdAt))}};
}

// Converts Unix seconds to ISO 8601 text in UTC, which Qt marks with a trailing Z.
std::string isoUtc(int64_t unixSeconds) {
    return toStdString(QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC).toString(Qt::ISODate));
}

}  // namespace

// The ticket lambdas pass *account on, so each needs a non-null account from the router; the
// announcement and notice lambdas ignore it.
void SupportApi::addRoutes(PanelRouter& router) {
    router.add("GET", QStringLiteral("/api/v1/tickets"), true,
               [this](const PanelCall&, DemoAccount* account) { return tickets(*account); });
    router.add(
        "POST", QStringLiteral("/api/v1/ticket/detail"), true,
        [this](const PanelCall& call, DemoAccount* account) { return detail(call, *account); });
    router.add(
        "POST", QStringLiteral("/api/v1/ticket/update"), true,
        [this](const PanelCall& call, DemoAccount* account) { return reply(call, *account); });
    router.add(
        "POST", QStringLiteral("/api/v1/ticket/add"), true,
        [this](const PanelCall& call, DemoAccount* account) { return create(call, *account); });
    router.add("GET", QStringLiteral("/api/v1/ann"), true,
               [](const PanelCall&, DemoAccount*) { return announcement(); });
    router.add("GET", QStringLiteral("/api/v1/tgnotices"), true,
               [](const PanelCall&, DemoAccount*) { return channelNotices(); });
}

PanelAnswer SupportApi::tickets(const DemoAccount& account) const {
    Json list = Json::array();
    const auto& all = m_context.store.state().tickets;
    // Walks the store's tickets backwards; because create appends, the newest ticket comes first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->accountId == account.id) {
            list.push_back(ticketSummary(*it));
        }
    }
    Json body = succeeded(QStringLiteral("获取成功"));
    body["data"] = list;
    return {200, body};
}

PanelAnswer SupportApi::detail(const PanelCall& call, const DemoAccount& account) {
    // A missing id becomes 0. The lookup takes both the account id and the ticket id.
    const DemoTicket* ticket = m_context.store.ticket(account.id, call.integer("id").value_or(0));
    if (ticket == nullptr) {
        return refused(QStringLiteral("工单不存在"));
    }
    Json data = ticketSummary(*ticket);
    data["user_id"] = account.id;
    Json messages = Json::array();
    for (const DemoTicketMessage& message : ticket->messages) {
        messages.push_back({{"id", message.id},
                            {"user_id", message.userId},
                            {"content", message.content},
                            {"created_at", toStdString(localDateTimeText(message.createdAt))}});
    }
    data["message"] = messages;
    Json body = succeeded(QStringLiteral("获取成功"));
    body["data"] = data;
    return {200, body};
}

PanelAnswer SupportApi::reply(const PanelCall& call, const DemoAccount& account) {
    DemoTicket* ticket = m_context.store.ticket(account.id, call.integer("id").value_or(0));
    if (ticket == nullptr) {
        return refused(QStringLiteral("工单不存在"));
    }
    // The checks run in order: the ticket must exist, then be open, then the content must be
    // valid.
    if (!ticket->open) {
        return refused(QStringLiteral("工单已关闭，请提交新工单"));
    }
    const QString content = call.text("content").trimmed();
    if (content.isEmpty() || content.size() > kMaximumContentLength) {
        return refused(QStringLiteral("回复内容不能为空且不超过 5000 字"));
    }
    addMessage(*ticket, account.id, content);
    // Any reply containing "已解决" anywhere, such as "问题已解决，谢谢", closes the ticket after a staff
    // answer. The user's message is stored first in either case.
    if (content.contains(QStringLiteral("已解决"))) {
        addMessage(*ticket, kStaffUserId, QStringLiteral("很高兴问题已解决，工单已关闭。"));
        ticket->open = false;
    } else {
        addMessage(*ticket, kStaffUserId,
                   QStringLiteral(
                       "客服已收到您的回复，我们正在处理。问题解决后回复“已解决”即可关闭工单。"));
    }
    // Saved once, after all the changes.
    m_context.store.save();
    return {200, succeeded(QStringLiteral("回复成功"))};
}

PanelAnswer SupportApi::create(const PanelCall& call, const DemoAccount& account) {
    const QString title = call.text("title").trimmed();
    const QString content = call.text("content").trimmed();
    // Emptiness is checked after trimming, so a title of only whitespace counts as empty.
    if (title.isEmpty() || content.isEmpty()) {
        return refused(QStringLiteral("标题和内容不能为空"));
    }
    if (title.size() > kMaximumTitleLength || content.size() > kMaximumContentLength) {
        return refused(QStringLiteral("标题或内容过长"));
    }
    DemoTicket ticket;
    // The ticket takes its id before addMessage draws ids for its two messages.
    ticket.id = m_context.store.nextId();
    ticket.accountId = account.id;
    ticket.title = toStdString(title);
    ticket.createdAt = DemoStore::now();
    addMessage(ticket, account.id, content);
    addMessage(ticket, kStaffUserId,
               QStringLiteral("您好，客服已收到您的工单「%1」，会尽快为您处理。").arg(title));
    // Appended last, which is what makes tickets() list it first.
    m_context.store.state().tickets.push_back(std::move(ticket));
    m_context.store.save();
    return {200, succeeded(QStringLiteral("工单已提交，客服会尽快回复"))};
}

void SupportApi::addMessage(DemoTicket& ticket, int64_t userId, const QString& content) {
    // Each message gets its own id from the store and the current time.
    ticket.messages.push_back(
        {m_context.store.nextId(), userId, toStdString(content), DemoStore::now()});
}

PanelAnswer SupportApi::announcement() {
    Json body = succeeded(QStringLiteral("获取成功"));
    // The date is set to one hour before the current time, on every call.
    body["data"] = {
        {"id", 1},
        {"title", "欢迎使用 Veyra 演示服务"},
        {"content",
         "<p>这是演示后端提供的公告。</p><p>演示账户已开通 <b>标准套餐</b>，可随意体验购买、充值、"
         "工单与套餐背包。</p><p>支付页面仅为演示，不会产生任何真实扣款 &amp; 费用。</p>"},
        {"date", toStdString(localDateTimeText(DemoStore::now() - 3600))}};
    return {200, body};
}

PanelAnswer SupportApi::channelNotices() {
    const int64_t now = DemoStore::now();
    const struct {
        int64_t id;
        const char* content;
        const char* hashtags;
        int64_t age;
    } posts[] = {
        {105,
         "#维护 今晚 23:00–23:30 "
         "香港节点维护\n维护期间香港节点可能短暂不可用，请切换至其他地区节点。",
         "维护", 2 * 3600},
        {104, "#更新 客户端 1.0.0 已发布\n新增套餐背包与自动选择最快节点。", "更新", 26 * 3600},
        {103, "#活动 新用户首月立减 10 元\n购买任意套餐时输入优惠码 VEYRA10 即可。", "活动 促销",
         3 * 86400},
        {102, "#公告 演示频道开通\n这里会发布服务公告、维护通知与优惠活动。", "公告", 40 * 86400},
        // A second maintenance post: it takes the urgent banner once the first one is read.
        {101, "#维护 日本节点线路调整\n调整期间日本节点延迟可能升高，完成后无需任何操作。", "维护",
         50 * 86400},
        // A post whose first line is only its tag: it has no title of its own.
        {100, "#活动\n周末流量加倍活动进行中，活动期间使用的流量按一半计算。", "活动", 60 * 86400},
    };
    Json list = Json::array();
    bool hashtagsAsText = false;  // the channel sends both forms: a list and JSON text of one
    for (const auto& post : posts) {
        Json tags = Json::array();
        // "活动 促销" splits into ["活动","促销"]; a single word gives a one-element list.
        for (const QString& tag : QString::fromUtf8(post.hashtags).split(u' ')) {
            tags.push_back(toStdString(tag));
        }
        // Views come from the id, such as 205 for post 105. The date is the post's age subtracted
        // from the current time.
        list.push_back({{"message_id", post.id},
                        {"id", post.id},
                        {"content", post.content},
                        {"hashtags", hashtagsAsText ? Json(tags.dump()) : tags},
                        {"date", isoUtc(now - post.age)},
                        {"views", 100 + post.id}});
        // Toggled after each post, so posts 105, 103 and 101 carry a JSON array. Posts 104, 102
        // and 100 carry that array's dump as a string, such as "[\"更新\"]".
        hashtagsAsText = !hashtagsAsText;
    }
    Json body = succeeded(QStringLiteral("获取成功"));
    body["data"] = list;
    return {200, body};
}

}  // namespace veyra::demo
