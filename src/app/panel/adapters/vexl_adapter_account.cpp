/*
 * Implements the account endpoints of the panel adapter: sign-in and sign-out, registration, mail
 * codes, user and usage info, check-in, invitations and guest config. Signed-in calls send the
 * token and check the answer with assertRet. The calls that need no account use requireRet, each
 * with its own accepted ret values and fallback text. login keeps the answer's data object in
 * m_loginData, which token() and getSubscribeInfo read later, and onLogout clears it together with
 * the subscription, coupon and trade-number caches.
 */
#include "auth/auth_store.h"
#include "panel/adapters/panel_errors.h"
#include "panel/adapters/panel_money.h"
#include "panel/adapters/vexl_adapter.h"
#include "panel/models/json_read.h"

#include <cmath>
#include <initializer_list>

namespace veyra {

namespace {

// Refusals of the calls that need no account: "ret" must be one of the accepted values.
void requireRet(const Json& body, std::initializer_list<qint64> accepted, const QString& fallback) {
    const JsonRead envelope(body, QStringLiteral("响应"));
    // A missing ret reads as 0, which no caller accepts, so it falls through to msg or the
    // fallback.
    const qint64 ret = envelope.readInt("ret", 0);
    for (const qint64 value : accepted) {
        if (ret == value) {
            return;
        }
    }
    throw PanelRequestError(envelope.readOptionalString("msg").value_or(fallback));
}

const Json& requireObject(const JsonRead& parent, const char* key) {
    // A null result from readOptionalObject becomes a format error naming key under the parent's
    // context.
    const Json* found = parent.readOptionalObject(key);
    if (found == nullptr) {
        throw parent.error(key, JsonRead::expectedObject());
    }
    return *found;
}

QString resetMailFailure() {
    return QStringLiteral("重置邮件发送失败");
}

}  // namespace

QCoro::Task<LoginResult> VexlAdapter::login(QString email, QString password) {
    // The previous account is cleared first, so a failed sign-in also leaves no earlier session
    // data in memory.
    onLogout();
    Json requestBody = Json{{"email", toStdString(email)}, {"passwd", toStdString(password)}};
    Json body = co_await postJson(QStringLiteral("/api/v1/login"), std::move(requestBody), false);
    assertRet(body);
    const JsonRead envelope(body, QStringLiteral("login"));
    const Json& data = requireObject(envelope, "data");
    const QString loginToken = JsonRead(data, QStringLiteral("login.data")).readString("token", {});
    // An answer with ret 1 but no token is still refused, and nothing is stored.
    if (loginToken.isEmpty()) {
        throw PanelRequestError(QStringLiteral("登录失败：未收到 token"));
    }
    // Kept only after every check passes. m_loginEmail is trimmed and lower-cased, while the
    // stored email keeps the text as typed.
    m_loginData = data;
    m_loginEmail = email.trimmed().toLower();
    co_await m_authStore->saveToken(loginToken);
    co_await m_authStore->saveEmail(email);
    co_return LoginResult{};
}

void VexlAdapter::onLogout() {
    m_lastSubscription.reset();
    m_lastSubscriptionError.reset();
    m_subscribeToken.reset();
    m_loginData.reset();
    m_loginEmail.reset();
    m_shopCatalogue.forgetTradeNumbers();
}

QCoro::Task<> VexlAdapter::registerAccount(RegisterParams params) {
    Json body{{"email", toStdString(params.email())}, {"passwd", toStdString(params.password())}};
    if (params.emailCode()) {
        body["code"] = toStdString(*params.emailCode());
    }
    if (params.inviteCode()) {
        body["aff_code"] = toStdString(*params.inviteCode());
    }
    const Json answer = co_await postJson(QStringLiteral("/api/v1/auth/register"), body, false);
    // Accepts 200 as well as 1, unlike the mail-code calls, which accept only 1.
    requireRet(answer, {1, 200}, QStringLiteral("注册失败"));
}

QCoro::Task<> VexlAdapter::sendEmailVerifyCode(QString email, bool isForget) {
    // The forgotten-password variant posts to the same endpoint as resetPassword, with the same
    // fallback text.
    const QString path =
        isForget ? QStringLiteral("/api/v1/password/reset") : QStringLiteral("/api/v1/auth/send");
    const QString fallback = isForget ? resetMailFailure() : QStringLiteral("发送失败");
    Json requestBody = Json{{"email", toStdString(email)}};
    const Json answer = co_await postJson(path, std::move(requestBody), false);
    requireRet(answer, {1}, fallback);
}

QCoro::Task<> VexlAdapter::resetPassword(QString email) {
    Json requestBody = Json{{"email", toStdString(email)}};
    const Json answer =
        co_await postJson(QStringLiteral("/api/v1/password/reset"), std::move(requestBody), false);
    requireRet(answer, {1}, resetMailFailure());
}

UserInfo VexlAdapter::buildUserInfo(const Json& user) {
    // Maps the panel's user object: class is the plan id, class_expire the expiry, node_connector
    // the device limit, and money the balance in yuan, converted to fen.
    const JsonRead read(user, QStringLiteral("UserInfo"));
    UserInfo::Fields fields;
    fields.id = read.readOptionalInt("id");
    fields.email = read.readString("email", {});
    fields.transferEnable = read.readInt("transfer_enable", 0);
    fields.expiredAt = parseExpireToUnix(read.readOptionalString("class_expire"));
    fields.balance = yuanToFen(read.find("money"));
    // No field is read for the commission balance; it is always 0 here.
    fields.commissionBalance = 0;
    fields.planId = read.readOptionalInt("class");
    const std::optional<QString> className = read.readOptionalString("class_name");
    // An empty class name is not copied, the same as a missing one.
    if (className && !className->isEmpty()) {
        fields.className = className;
    }
    fields.deviceLimit = read.readInt("node_connector", 0);
    // A missing enable reads as 1, so only an explicit 0 marks the account banned.
    fields.banned = read.readInt("enable", 1) == 0;
    fields.uuid = read.readString("uuid", {});
    return UserInfo(std::move(fields));
}

QCoro::Task<UserInfo> VexlAdapter::getUserInfo() {
    const Json body = co_await getJson(QStringLiteral("/api/v1/getuserinfo"), true);
    assertRet(body);
    const JsonRead envelope(body, QStringLiteral("getuserinfo"));
    // The user object is nested at info.user; a missing or null level at either step throws.
    const Json& info = requireObject(envelope, "info");
    const JsonRead infoRead(info, QStringLiteral("getuserinfo.info"));
    co_return buildUserInfo(requireObject(infoRead, "user"));
}

QCoro::Task<SubscribeInfo> VexlAdapter::getSubscribeInfo() {
    SubscribeInfo::Fields fields;
    if (m_loginData) {
        // Usage as of this sign-in; the panel is not asked again until the next one.
        const Json data = *m_loginData;
        const JsonRead read(data, QStringLiteral("SubscribeInfo"));
        fields.planId = read.readOptionalInt("class");
        fields.expiredAt = parseExpireToUnix(read.readOptionalString("class_expire"));
        fields.u = read.readInt("u", 0);
        fields.d = read.readInt("d", 0);
        fields.transferEnable = read.readInt("transfer_enable", 0);
        fields.deviceLimit = read.readInt("node_connector", 0);
        co_return SubscribeInfo(std::move(fields));
    }
    const Json body = co_await getJson(QStringLiteral("/api/v1/getuserinfo"), true);
    assertRet(body);
    const JsonRead envelope(body, QStringLiteral("getuserinfo"));
    const JsonRead info(requireObject(envelope, "info"), QStringLiteral("getuserinfo.info"));
    // subUrl sits on info, beside user, not on the user object.
    fields.subscribeUrl = info.readString("subUrl", {});
    const JsonRead user(requireObject(info, "user"), QStringLiteral("SubscribeInfo"));
    fields.planId = user.readOptionalInt("class");
    fields.expiredAt = parseExpireToUnix(user.readOptionalString("class_expire"));
    fields.u = user.readInt("u", 0);
    fields.d = user.readInt("d", 0);
    fields.transferEnable = user.readInt("transfer_enable", 0);
    fields.deviceLimit = user.readInt("node_connector", 0);
    fields.aliveIp = user.readInt("online_ip_count", 0);
    co_return SubscribeInfo(std::move(fields));
}

QCoro::Task<QString> VexlAdapter::checkIn() {
    // Posted with no body; the token still goes in the query.
    const Json body = co_await postJson(QStringLiteral("/api/v1/doCheckIn"), std::nullopt, true);
    assertRet(body);
    // The panel's msg is returned when present, else a default success text.
    co_return JsonRead(body, QStringLiteral("doCheckIn"))
        .readOptionalString("msg")
        .value_or(QStringLiteral("签到成功"));
}

QCoro::Task<InviteInfo> VexlAdapter::getInviteInfo() {
    const Json body = co_await getJson(QStringLiteral("/api/v1/invite/gift"), true);
    assertRet(body);
    const JsonRead read(body, QStringLiteral("InviteInfo"));
    InviteInfo::Fields fields;
    const QString code = read.readString("invite_code", {});
    // An empty or missing invite code leaves the code list empty.
    if (!code.isEmpty()) {
        fields.codes.append(InviteCode(code));
    }
    fields.userNum = read.readInt("user_num", 0);
    // back_sum is converted from yuan to fen the same way roundToFen does, so 12.345 gives 1235;
    // ref_get below is passed on unconverted.
    fields.backSum =
        std::llround(QString::number(read.readNumber("back_sum", 0) * 100, 'f', 6).toDouble());
    fields.inviteUrl = read.readString("invite_url", {});
    fields.inviteGift = stripTags(read.readString("invite_gift", {}));
    if (const Json* list = read.readOptionalArray("list")) {
        for (const Json& entry : *list) {
            const JsonRead payback(entry, QStringLiteral("InviteInfo.list"));
            fields.paybacks.append(
                InvitePayback(payback.readString("user_name", QStringLiteral("用户")),
                              payback.readNumber("ref_get", 0)));
        }
    }
    co_return InviteInfo(std::move(fields));
}

QCoro::Task<GuestConfig> VexlAdapter::getGuestConfig() {
    // No ret check: a refused answer still yields a config, with no links when "config" is absent.
    const Json body = co_await getJson(QStringLiteral("/api/v1/getconfig"), false);
    const JsonRead envelope(body, QStringLiteral("GuestConfig"));
    QList<CommunityLink> links;
    if (const Json* config = envelope.readOptionalObject("config")) {
        const JsonRead read(*config, QStringLiteral("GuestConfig.config"));
        // These three fields are read only to check their kinds; their values are not kept.
        read.checkBool("enable_email_verify");
        read.checkString("name");
        read.checkString("baseUrl");
        if (const Json* community = read.readOptionalArray("community")) {
            for (const Json& entry : *community) {
                CommunityLink link = CommunityLink::fromJson(entry);
                const QString& icon = link.icon();
                // An icon path such as "img/tg.png" becomes baseUrl + "/" + path. A text starting
                // with "http", or one with no slash, is kept as given.
                if (icon.contains(u'/') && !icon.startsWith(QStringLiteral("http"))) {
                    CommunityLink::Fields fields = link.fields();
                    fields.icon = m_baseUrl + u'/' + icon;
                    link = CommunityLink(std::move(fields));
                }
                links.append(std::move(link));
            }
        }
    }
    co_return GuestConfig(std::move(links));
}

QCoro::Task<QString> VexlAdapter::getQuickLoginUrl() {
    // The co_return after the throw makes the body a coroutine, so the error reaches callers
    // through the returned task.
    throw UnsupportedOperationError(QStringLiteral("SSPanel 暂不支持一键登录 URL，待后续开发"));
    co_return QString();
}

}  // namespace veyra
