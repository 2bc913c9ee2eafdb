/*
 * Generates the HTML page that starts the hosted chat widget, checks the chat site settings and
 * classifies navigations inside the chat view. The account facts are formatted into strings here:
 * plan, expiry, traffic and balance with the client tag. Every value placed in the script passes
 * through jsEscape, so quotes, line breaks and '<' cannot end the string or the script element.
 */
#include "pages/chat/chat_page_html.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

namespace veyra {

using namespace Qt::StringLiterals;

namespace {

// Binary gigabyte, 2^30 bytes; for example, 1610612736 bytes shows as "1.50 GB".
constexpr double kGigabyte = 1073741824.0;
const QString kSignedOut = u"未登录"_s;

QString gigabytes(qint64 bytes) {
    return QString::number(double(bytes) / kGigabyte, 'f', 2) + u" GB"_s;
}

// Yuan with two decimals from fen, without floating point.
QString yuan(qint64 fen) {
    // The magnitude is computed in unsigned arithmetic, so even the most negative qint64 has a
    // positive magnitude. For example, -1205 fen gives 1205, printed as -¥12.05.
    const quint64 magnitude =
        fen < 0 ? quint64{0} - static_cast<quint64>(fen) : static_cast<quint64>(fen);
    return (fen < 0 ? u"-¥"_s : u"¥"_s) + QString::number(magnitude / 100) + u'.' +
           u"%1"_s.arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString expiryDate(const std::optional<qint64>& expiredAt) {
    if (!expiredAt) {
        return u"永久"_s;
    }
    // Seconds since the epoch, shown in local time as year-month-day with zero-padded month and
    // day.
    const QDate date = QDateTime::fromSecsSinceEpoch(*expiredAt).toLocalTime().date();
    return QString::number(date.year()) + u'-' +
           u"%1"_s.arg(date.month(), 2, 10, QLatin1Char('0')) + u'-' +
           u"%1"_s.arg(date.day(), 2, 10, QLatin1Char('0'));
}

// The defaults are the signed-out text; money stays empty until factsFor sets it.
struct Facts {
    QString plan = kSignedOut;
    QString vipTime = kSignedOut;
    QString usedTraffic = kSignedOut;
    QString allTraffic = kSignedOut;
    QString money;
};

Facts factsFor(const std::optional<QString>& planName,
               const std::optional<SubscribeInfo>& subscribe, const std::optional<UserInfo>& user,
               const QString& clientTag) {
    Facts facts;
    facts.money = clientTag;
    // Without a user, only money is set, and it holds just the client tag.
    if (!user) {
        return facts;
    }
    facts.plan = planName.value_or(u"未订阅"_s);
    facts.vipTime = expiryDate(user->expiredAt());
    // Traffic needs subscription info. Without it, both traffic facts keep the signed-out text
    // even for a signed-in user. Used traffic is upload plus download.
    if (subscribe) {
        facts.usedTraffic = gigabytes(subscribe->u() + subscribe->d());
        facts.allTraffic = gigabytes(subscribe->transferEnable());
    }
    facts.money = yuan(user->balance()) + u' ' + clientTag;
    return facts;
}

}  // namespace

// The identifier is checked first, so a bad identifier is reported even when the loader is also
// bad.
QString chatSiteProblem(const ChatSite& site) {
    static const QRegularExpression uuid(
        u"^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"_s);
    if (!uuid.match(site.websiteId).hasMatch()) {
        return u"在线客服的站点标识无效"_s;
    }
    // StrictMode rejects malformed input instead of correcting it. A URL with user info is
    // refused, so no credentials reach the page.
    const QUrl loader(site.loaderUrl, QUrl::StrictMode);
    if (!loader.isValid() || loader.scheme() != u"https"_s || loader.host().isEmpty() ||
        !loader.userInfo().isEmpty()) {
        return u"在线客服的脚本地址无效"_s;
    }
    return {};
}

QString chatClientTag(const QString& version) {
#ifdef Q_OS_MACOS
    return u"Mac"_s + version;
#else
    return u"Linux"_s + version;
#endif
}

QString jsEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'\\':
                out += u"\\\\"_s;
                break;
            case u'"':
                out += u"\\\""_s;
                break;
            case u'\r':
                out += u"\\r"_s;
                break;
            case u'\n':
                out += u"\\n"_s;
                break;
            case 0x2028:
                out += u"\\u2028"_s;
                break;
            case 0x2029:
                out += u"\\u2029"_s;
                break;
            case u'<':
                out += u"\\u003c"_s;
                break;
            default:
                out += c;
        }
    }
    return out;
}

QString buildCrispHtml(const std::optional<QString>& planName,
                       const std::optional<SubscribeInfo>& subscribe,
                       const std::optional<UserInfo>& user, const ChatSite& site,
                       const QString& clientTag) {
    const Facts facts = factsFor(planName, subscribe, user, clientTag);
    QStringList identity;
    // The nickname is the part of the email before the first '@', or the whole email when there is
    // none.
    if (user && !user->email().isEmpty()) {
        const QString& email = user->email();
        const qsizetype at = email.indexOf(u'@');
        const QString nickname = at < 0 ? email : email.left(at);
        identity << uR"(window.$crisp.push(["set","user:email",[")"_s + jsEscape(email) +
                        u"\"]]);"_s
                 << uR"(window.$crisp.push(["set","user:nickname",[")"_s + jsEscape(nickname) +
                        u"\"]]);"_s;
    } else {
        // Without an email, one empty line stands where the identity lines go.
        identity << QString();
    }
    QStringList lines{
        u"<!DOCTYPE html>"_s,
        u"<html>"_s,
        u"<head>"_s,
        uR"(<meta charset="utf-8">)"_s,
        uR"(<meta name="viewport" content="width=device-width,initial-scale=1,maximum-scale=1,user-scalable=no">)"_s,
        u"<style>"_s,
        u"  * { margin: 0; padding: 0; box-sizing: border-box; }"_s,
        u"  html, body { width: 100%; height: 100%; background: #ffffff; }"_s,
        u"</style>"_s,
        u"</head>"_s,
        u"<body>"_s,
        u"<script>"_s,
        u"window.$crisp = [];"_s,
        u"window.CRISP_WEBSITE_ID = \""_s + jsEscape(site.websiteId) + u"\";"_s,
    };
    lines += identity;
    // The session data is queued in window.$crisp before the loader script is appended, so the
    // widget finds it waiting when it starts. chat:open runs only once session:loaded fires.
    lines += QStringList{
        uR"(window.$crisp.push(["set", "session:data", [[)"_s,
        uR"(  ["Plan", ")"_s + jsEscape(facts.plan) + u"\"],"_s,
        uR"(  ["VIP_Time", ")"_s + jsEscape(facts.vipTime) + u"\"],"_s,
        uR"(  ["UsedTraffic", ")"_s + jsEscape(facts.usedTraffic) + u"\"],"_s,
        uR"(  ["AllTraffic", ")"_s + jsEscape(facts.allTraffic) + u"\"],"_s,
        uR"(  ["Money", ")"_s + jsEscape(facts.money) + u"\"]"_s,
        u"]]]);"_s,
        uR"(window.$crisp.push(["on", "session:loaded", function() {)"_s,
        uR"(  window.$crisp.push(["do", "chat:open"]);)"_s,
        u"}]);"_s,
        u"(function() {"_s,
        uR"(  var d = document, s = d.createElement("script");)"_s,
        u"  s.src = \""_s + jsEscape(site.loaderUrl) + u"\";"_s,
        u"  s.async = 1;"_s,
        uR"(  d.getElementsByTagName("head")[0].appendChild(s);)"_s,
        u"})();"_s,
        u"</script>"_s,
        u"</body>"_s,
        u"</html>"_s,
    };
    return lines.join(u'\n');
}

// A data: document loads only while the page's own document has not yet loaded, so later data:
// navigations are dropped. A web link needs a host to be handed off.
ChatNavigation classifyChatNavigation(const QUrl& url, bool ownPageLoaded) {
    const QString scheme = url.scheme().toLower();
    if (!ownPageLoaded && scheme == u"data"_s) {
        return ChatNavigation::load;
    }
    if ((scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty()) {
        return ChatNavigation::handOff;
    }
    if (scheme == u"mailto"_s) {
        return ChatNavigation::handOff;
    }
    return ChatNavigation::drop;
}

}  // namespace veyra
