/*
 * Serves the demo panel's account endpoints: login, registration with an emailed code, password
 * reset by link, profile, daily check-in, invite summary and public client configuration.
 * addRoutes registers each handler with the PanelRouter. Routes flagged true receive an account
 * and dereference it. Persistent state lives in the DemoStore reached through m_context, which is
 * saved after each change made here. Pending registration codes and reset codes are held only in
 * this object's maps. Codes and reset links reach the user by being printed through
 * m_context.console. userJson builds the profile object shared by login and getuserinfo;
 * accountStyle can override plan and balance fields to show edge cases.
 */
#include "backend/account_api.h"

#include "backend/demo_store.h"
#include "backend/plan_ledger.h"
#include "backend/shop_catalog.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace veyra::demo {
namespace {

// Registration codes stay valid for 600 seconds; DemoStore::now() counts seconds, as the hour and
// day offsets below also assume.
constexpr int64_t kCodeLifetime = 10 * 60;
constexpr qsizetype kMinimumPasswordLength = 8;

bool looksLikeEmail(const QString& email) {
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(email).hasMatch();
}

QString randomPassword() {
    // The alphabet leaves out i, l, o, I, O, 0 and 1, so the 12-character password shown on the
    // reset page has no easily confused characters.
    static const QString alphabet =
        QStringLiteral("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    for (int i = 0; i < 12; ++i) {
        password += alphabet.at(QRandomGenerator::system()->bounded(alphabet.size()));
    }
    return password;
}

// Title and body are inserted as HTML exactly as given, which is why passwordResetPage escapes the
// email it puts into body.
QByteArray htmlPage(const QString& title, const QString& body) {
    return (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + title +
            QStringLiteral(
                "</title></head><body style=\"font-family:sans-serif;margin:3em\"><h2>") +
            title + QStringLiteral("</h2>") + body + QStringLiteral("</body></html>"))
        .toUtf8();
}

}  // namespace

void AccountApi::addRoutes(PanelRouter& router) {
    // Routes flagged true dereference the account they receive; routes flagged false ignore that
    // argument.
    router.add("POST", QStringLiteral("/api/v1/login"), false,
               [this](const PanelCall& call, DemoAccount*) { return login(call); });
    router.add("POST", QStringLiteral("/api/v1/auth/register"), false,
               [this](const PanelCall& call, DemoAccount*) { return registerAccount(call); });
    router.add("POST", QStringLiteral("/api/v1/auth/send"), false,
               [this](const PanelCall& call, DemoAccount*) { return sendCode(call); });
    router.add("POST", QStringLiteral("/api/v1/password/reset"), false,
               [this](const PanelCall& call, DemoAccount*) { return sendReset(call); });
    router.add("GET", QStringLiteral("/api/v1/getuserinfo"), true,
               [this](const PanelCall&, DemoAccount* account) { return userInfo(*account); });
    router.add("POST", QStringLiteral("/api/v1/doCheckIn"), true,
               [this](const PanelCall&, DemoAccount* account) { return checkIn(*account); });
    router.add("GET", QStringLiteral("/api/v1/invite/gift"), true,
               [this](const PanelCall&, DemoAccount* account) { return inviteInfo(*account); });
    router.add("GET", QStringLiteral("/api/v1/getconfig"), false,
               [this](const PanelCall&, DemoAccount*) { return publicConfig(); });
}

Json AccountApi::userJson(const DemoAccount& account) const {
    // Starts from the stored plan and balance, then lets accountStyle replace them with states the
    // stored data may not have.
    PlanLedger::PlanState plan = m_context.ledger.planState(account);
    qint64 balanceFen = account.balanceFen;
    switch (m_context.accountStyle) {
        case AccountStyle::asStored:
            break;
        case AccountStyle::justExpired:
            // The plan is kept as stored but shown as expired one hour ago.
            plan.expiresAt = DemoStore::now() - 3600;
            break;
        case AccountStyle::rich:
            // Above 10000 yuan, where the profile counts in ten-thousands.
            balanceFen = 1234567;
            break;
        case AccountStyle::expired:
            // Class 0 with an expiry one day in the past.
            plan.planClass = 0;
            plan.expiresAt = DemoStore::now() - 86400;
            break;
        case AccountStyle::noPlan:
            // Every plan field takes PlanState's default value.
            plan = PlanLedger::PlanState{};
            break;
        case AccountStyle::unlimited:
            // Without an expiry, class_expire is left out of the profile below.
            plan.expiresAt.reset();
            break;
    }
    // user_name is the part of the email before @; with no @, find returns npos and substr keeps
    // the whole address.
    Json user = {{"id", account.id},
                 {"email", account.email},
                 {"user_name", account.email.substr(0, account.email.find('@'))},
                 {"money", toStdString(yuanText(balanceFen))},
                 {"class", plan.planClass}};
    if (!plan.className.isEmpty()) {
        user["class_name"] = toStdString(plan.className);
    }
    if (plan.planId) {
        user["plan_id"] = *plan.planId;
    }
    if (plan.expiresAt) {
        user["class_expire"] = toStdString(localDateTimeText(*plan.expiresAt));
    }
    user["transfer_enable"] = plan.transferEnable;
    user["u"] = account.uploadBytes;
    user["d"] = account.downloadBytes;
    user["node_connector"] = plan.deviceLimit;
    // online_ip_count and enable are fixed values, not read from the account.
    user["online_ip_count"] = 1;
    user["enable"] = 1;
    user["uuid"] = account.uuid;
    user["ga_token"] = account.subscriptionToken;
    return user;
}

PanelAnswer AccountApi::login(const PanelCall& call) {
    // An unknown email and a wrong password get the same refusal, so the answer does not tell
    // which of them failed.
    DemoAccount* account = m_context.store.accountByEmail(call.text("email"));
    if (account == nullptr || !DemoStore::checkPassword(*account, call.text("passwd"))) {
        return refused(QStringLiteral("邮箱或密码错误"));
    }
    Json data = userJson(*account);
    // The session token appears only in the login answer; the store is saved right after
    // startSession records it.
    data["token"] = toStdString(m_context.store.startSession(*account));
    m_context.store.save();
    Json body = succeeded(QStringLiteral("登录成功"));
    body["data"] = data;
    return {200, body};
}

PanelAnswer AccountApi::registerAccount(const PanelCall& call) {
    // Trimmed and lowercased as in sendCode, so the lookup uses the same key the code was stored
    // under.
    const QString email = call.text("email").trimmed().toLower();
    const QString password = call.text("passwd");
    if (!looksLikeEmail(email)) {
        return refused(QStringLiteral("邮箱格式不正确"));
    }
    if (password.size() < kMinimumPasswordLength) {
        return refused(QStringLiteral("密码长度至少 8 位"));
    }
    if (m_context.store.accountByEmail(email) != nullptr) {
        return refused(QStringLiteral("邮箱已被注册"));
    }
    // The checks run in order: a code exists for this email, it has not expired, and it equals the
    // submitted code after trimming. Any failure gives the same refusal.
    const auto code = m_registrationCodes.constFind(email);
    if (code == m_registrationCodes.constEnd() || code->expiresAt < DemoStore::now() ||
        code->code != call.text("code").trimmed()) {
        return refused(QStringLiteral("邮箱验证码不正确或已过期"));
    }
    int64_t inviterId = 0;
    // An invite code is optional, but a non-empty one that matches no account refuses the
    // registration.
    if (const QString invite = call.text("aff_code").trimmed(); !invite.isEmpty()) {
        const DemoAccount* inviter = m_context.store.accountByInviteCode(invite);
        if (inviter == nullptr) {
            return refused(QStringLiteral("邀请码无效"));
        }
        inviterId = inviter->id;
    }
    // The code is removed only once every check has passed, so a refused attempt can retry with
    // the same code until it expires.
    m_registrationCodes.remove(email);
    m_context.store.createAccount(email, password, inviterId);
    m_context.store.save();
    return {200, succeeded(QStringLiteral("注册成功，请登录"))};
}

PanelAnswer AccountApi::sendCode(const PanelCall& call) {
    const QString email = call.text("email").trimmed().toLower();
    if (!looksLikeEmail(email)) {
        return refused(QStringLiteral("邮箱格式不正确"));
    }
    if (m_context.store.accountByEmail(email) != nullptr) {
        return refused(QStringLiteral("此邮箱已注册"));
    }
    // Six digits, zero-padded, e.g. 4821 becomes "004821"; a new send for the same email replaces
    // the older code and restarts its ten minutes.
    const QString code =
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QChar(u'0'));
    m_registrationCodes.insert(email, {code, DemoStore::now() + kCodeLifetime});
    m_context.console(
        QStringLiteral("[邮件] 注册验证码 → %1：%2（10 分钟内有效）").arg(email, code));
    return {200, succeeded(QStringLiteral("验证码已发送，请查收邮件"))};
}

PanelAnswer AccountApi::sendReset(const PanelCall& call) {
    const QString email = call.text("email").trimmed().toLower();
    if (m_context.store.accountByEmail(email) == nullptr) {
        return refused(QStringLiteral("此邮箱未注册"));
    }
    // The printed link ends in this code, which passwordResetPage later takes.
    const QString code = randomHex(16);
    m_resetCodes.insert(code, email);
    m_context.console(QStringLiteral("[邮件] 重置密码 → %1：打开 %2/password/reset/%3 获取新密码")
                          .arg(email, m_context.panelBaseUrl, code));
    return {200, succeeded(QStringLiteral("重置邮件已发送，请查收"))};
}

QByteArray AccountApi::passwordResetPage(const QString& code) {
    // take removes the code, so each link works once; an unknown code yields an empty email, which
    // the check below rejects.
    const QString email = m_resetCodes.take(code);
    DemoAccount* account = m_context.store.accountByEmail(email);
    if (email.isEmpty() || account == nullptr) {
        return htmlPage(QStringLiteral("链接无效"),
                        QStringLiteral("<p>此重置链接无效或已使用。</p>"));
    }
    // A fresh random password replaces the old one and is shown on this page.
    const QString password = randomPassword();
    DemoStore::setPassword(*account, password);
    account->tokenHashes.clear();  // a reset ends every session
    m_context.store.save();
    return htmlPage(QStringLiteral("密码已重置"),
                    QStringLiteral("<p>%1 的新密码：<code>%2</code></p><p>请使用新密码登录。</p>")
                        .arg(email.toHtmlEscaped(), password));
}

PanelAnswer AccountApi::userInfo(const DemoAccount& account) const {
    Json body = succeeded(QStringLiteral("获取成功"));
    body["info"] = {{"user", userJson(account)},
                    {"subUrl", toStdString(m_context.subscriptionBaseUrl) + "/sumapi/" +
                                   account.subscriptionToken + "/bluebird"}};
    return {200, body};
}

PanelAnswer AccountApi::checkIn(DemoAccount& account) {
    // Days are compared in local time, so the next check-in opens at local midnight rather than 24
    // hours later.
    const QDate today = QDateTime::currentDateTime().date();
    if (account.lastCheckIn != 0 &&
        QDateTime::fromSecsSinceEpoch(account.lastCheckIn).date() == today) {
        return refused(QStringLiteral("您今天已经签到过了，明天再来吧"));
    }
    // bounded(100, 501) draws 100 to 500 MB inclusive; the shift by 20 turns it into bytes, e.g.
    // 300 MB adds 314572800.
    const int64_t megabytes = QRandomGenerator::global()->bounded(100, 501);
    account.bonusTrafficBytes += megabytes << 20;
    account.lastCheckIn = DemoStore::now();
    m_context.store.save();
    return {200, succeeded(QStringLiteral("签到成功，获得了 %1 MB 流量").arg(megabytes))};
}

PanelAnswer AccountApi::inviteInfo(const DemoAccount& account) const {
    int invited = 0;
    // Invitees are counted by scanning every account for invitedBy equal to this account's id.
    for (const DemoAccount& other : m_context.store.state().accounts) {
        invited += other.invitedBy == account.id ? 1 : 0;
    }
    Json list = Json::array();
    for (const DemoPayback& payback : account.paybacks) {
        list.push_back({{"user_name", payback.userName},
                        {"ref_get", static_cast<double>(payback.amountFen) / 100.0}});
    }
    Json body = succeeded(QStringLiteral("获取成功"));
    body["invite_code"] = account.inviteCode;
    body["user_num"] = invited;
    body["back_sum"] = static_cast<double>(account.commissionFen) / 100.0;
    // Links to the panel's registration page with this account's invite code as the code
    // parameter.
    body["invite_url"] =
        toStdString(m_context.panelBaseUrl) + "/auth/register?code=" + account.inviteCode;
    body["invite_gift"] =
        "<p>每邀请一位好友注册并购买套餐，您可获得 <b>10%</b> 的返利。</p> "
        "<p>返利可用于购买套餐。</p>";
    body["list"] = list;
    return {200, body};
}

PanelAnswer AccountApi::publicConfig() const {
    const std::string base = toStdString(m_context.panelBaseUrl);
    Json community = Json::array();
    community.push_back({{"title", "Telegram 频道"},
                         {"subtitle", "获取最新公告与维护通知"},
                         {"url", "https://t.me/veyra_demo"},
                         {"icon", "telegram"}});
    community.push_back({{"title", "用户交流群"},
                         {"subtitle", "与其他用户交流使用心得"},
                         {"url", "https://t.me/veyra_demo_chat"},
                         {"icon", "static/icons/group.svg"}});
    // This entry builds its link and icon from the panel's base URL, so both follow wherever the
    // demo server is served.
    community.push_back({{"title", "使用教程"},
                         {"subtitle", "从下载到连接的图文教程"},
                         {"url", base + "/docs"},
                         {"icon", base + "/static/icons/book.svg"}});
    // One of each icon kind the app knows, and an icon address that answers 404.
    community.push_back({{"title", "用户交流群 · 二群"},
                         {"subtitle", "一群已满时请加入二群"},
                         {"url", "https://t.me/veyra_demo_chat2"},
                         {"icon", "group"}});
    community.push_back({{"title", "YouTube"},
                         {"subtitle", "视频教程与版本介绍"},
                         {"url", "https://www.youtube.com/@veyra_demo"},
                         {"icon", "youtube"}});
    community.push_back({{"title", "X（Twitter）"},
                         {"subtitle", "关注官方动态"},
                         {"url", "https://x.com/veyra_demo"},
                         {"icon", "twitter"}});
    // This entry has no subtitle, covering the case where that field is absent.
    community.push_back(
        {{"title", "TikTok"}, {"url", "https://www.tiktok.com/@veyra_demo"}, {"icon", "tiktok"}});
    community.push_back({{"title", "Instagram"},
                         {"subtitle", "活动与图文动态"},
                         {"url", "https://www.instagram.com/veyra_demo"},
                         {"icon", "instagram"}});
    community.push_back({{"title", "邮件支持"},
                         {"subtitle", "support@veyra.test"},
                         {"url", "mailto:support@veyra.test"},
                         {"icon", "email"}});
    community.push_back({{"title", "节点状态"},
                         {"subtitle", "图标地址失效时显示链接图标"},
                         {"url", base + "/docs"},
                         {"icon", base + "/static/icons/missing.png"}});
    Json body = succeeded(QStringLiteral("获取成功"));
    // enable_email_verify is true to match registerAccount, which requires an emailed code on
    // every registration.
    body["config"] = {{"name", "Veyra 演示"},
                      {"baseUrl", base},
                      {"enable_email_verify", true},
                      {"payment", {{"alipay", "EPay"}, {"wechat", "wxpay"}}},
                      {"community", community}};
    return {200, body};
}

}  // namespace veyra::demo
