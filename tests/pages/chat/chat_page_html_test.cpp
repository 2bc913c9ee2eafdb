/*
 * Tests the HTML page generated for the embedded chat service, along with its escaping, site
 * checks and navigation rules. buildCrispHtml takes a plan name, subscription, user, site and
 * client tag, and produces fixed lines: the website id, optional identity lines, five session
 * facts, an open-on-load hook and the loader script. expectedPage rebuilds that template line by
 * line, and factsOf pulls the five fact values back out so many cases can be compared briefly. The
 * other tests cover jsEscape, chatClientTag, chatSiteProblem and classifyChatNavigation on their
 * own.
 */
#include "pages/chat/chat_page_html.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

namespace veyra {
namespace {

using namespace Qt::StringLiterals;

// A hyphenated UUID website id and an absolute https loader, which chatSiteProblem accepts in its
// first case.
const ChatSite kSite{u"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"_s, u"https://client.chat.test/l.js"_s};

UserInfo user(const QString& email, std::optional<qint64> expiredAt, qint64 balance) {
    UserInfo::Fields fields;
    fields.email = email;
    fields.expiredAt = expiredAt;
    fields.balance = balance;
    // The uuid here and the token in subscribe() are set so the last page test can show they never
    // reach the page.
    fields.uuid = u"node-uuid-5a7e"_s;
    return UserInfo(fields);
}

SubscribeInfo subscribe(qint64 u, qint64 d, qint64 quota) {
    SubscribeInfo::Fields fields;
    fields.u = u;
    fields.d = d;
    fields.transferEnable = quota;
    fields.subscribeUrl = u"https://sub.test/api/v1/client/subscribe?token=sub-token-77"_s;
    return SubscribeInfo(fields);
}

// Seconds since the epoch for noon local time on that day; the expected VIP_Time is that day's
// date.
qint64 localNoon(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(12, 0)).toSecsSinceEpoch();
}

QStringList linesOf(const QString& html) {
    return html.split(u'\n');
}

// The page as the chat service expects it, with the values inserted.
QStringList expectedPage(const QStringList& identity, const QStringList& facts) {
    // Fourteen fixed lines come before the identity block, which is one empty line or two lines,
    // followed by nineteen more: 14 + 1 + 19 = 34 lines, or 35 for a signed-in user.
    QStringList lines{
        u"<!DOCTYPE html>"_s,
        u"<html>"_s,
        u"<head>"_s,
        u"<meta charset=\"utf-8\">"_s,
        u"<meta name=\"viewport\" content=\"width=device-width,initial-scale=1,maximum-scale=1,user-scalable=no\">"_s,
        u"<style>"_s,
        u"  * { margin: 0; padding: 0; box-sizing: border-box; }"_s,
        u"  html, body { width: 100%; height: 100%; background: #ffffff; }"_s,
        u"</style>"_s,
        u"</head>"_s,
        u"<body>"_s,
        u"<script>"_s,
        u"window.$crisp = [];"_s,
        u"window.CRISP_WEBSITE_ID = \"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b\";"_s,
    };
    lines += identity;
    lines += QStringList{
        u"window.$crisp.push([\"set\", \"session:data\", [["_s,
        u"  [\"Plan\", \"%1\"],"_s.arg(facts[0]),
        u"  [\"VIP_Time\", \"%1\"],"_s.arg(facts[1]),
        u"  [\"UsedTraffic\", \"%1\"],"_s.arg(facts[2]),
        u"  [\"AllTraffic\", \"%1\"],"_s.arg(facts[3]),
        u"  [\"Money\", \"%1\"]"_s.arg(facts[4]),
        u"]]]);"_s,
        u"window.$crisp.push([\"on\", \"session:loaded\", function() {"_s,
        u"  window.$crisp.push([\"do\", \"chat:open\"]);"_s,
        u"}]);"_s,
        u"(function() {"_s,
        u"  var d = document, s = d.createElement(\"script\");"_s,
        u"  s.src = \"https://client.chat.test/l.js\";"_s,
        u"  s.async = 1;"_s,
        u"  d.getElementsByTagName(\"head\")[0].appendChild(s);"_s,
        u"})();"_s,
        u"</script>"_s,
        u"</body>"_s,
        u"</html>"_s,
    };
    return lines;
}

// The five fact values of a generated page, in table order.
QStringList factsOf(const QString& html) {
    QStringList values;
    for (const QString& line : linesOf(html)) {
        for (const char* key : {"Plan", "VIP_Time", "UsedTraffic", "AllTraffic", "Money"}) {
            const QString prefix = u"  [\""_s + QLatin1String(key) + u"\", \""_s;
            if (line.startsWith(prefix)) {
                // lastIndexOf finds the closing quote, so an escaped quote inside the value does
                // not end it early.
                const qsizetype end = line.lastIndexOf(u"\"]"_s);
                values.append(line.mid(prefix.size(), end - prefix.size()));
            }
        }
    }
    return values;
}

TEST(ChatPageHtml, NobodySignedInGivesThePageWithAnEmptyIdentityLine) {
    // With no user the identity line is empty and four facts read 未登录; Money holds only the client
    // tag.
    const QString html =
        buildCrispHtml(u"Pro"_s, subscribe(1, 2, 3), std::nullopt, kSite, u"Linux1.0.0"_s);
    const QStringList expected = expectedPage(
        {QString()}, {u"未登录"_s, u"未登录"_s, u"未登录"_s, u"未登录"_s, u"Linux1.0.0"_s});
    EXPECT_EQ(expected.size(), 34);
    EXPECT_EQ(linesOf(html), expected);
}

TEST(ChatPageHtml, ASignedInUserGivesTheFullPageLineByLine) {
    // Used is 1 GiB + 0.5 GiB = 1.50 GB, the quota is 100 × 1073741824 bytes = 100.00 GB, and a
    // balance of 1250 reads as ¥12.50 followed by a space and the tag.
    const QString html = buildCrispHtml(
        u"Pro"_s, subscribe(1073741824, 536870912, 1073741824LL * 100),
        user(u"alice@example.com"_s, localNoon(2027, 3, 5), 1250), kSite, u"Linux1.0.0"_s);
    const QStringList expected = expectedPage(
        {u"window.$crisp.push([\"set\",\"user:email\",[\"alice@example.com\"]]);"_s,
         u"window.$crisp.push([\"set\",\"user:nickname\",[\"alice\"]]);"_s},
        {u"Pro"_s, u"2027-03-05"_s, u"1.50 GB"_s, u"100.00 GB"_s, u"¥12.50 Linux1.0.0"_s});
    EXPECT_EQ(expected.size(), 35);
    const QStringList lines = linesOf(html);
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    }
}

TEST(ChatPageHtml, FactsForEachKindOfAccount) {
    // Rows: no expiry reads 永久; no plan reads 未订阅; no subscription leaves both traffic facts at
    // 未登录; a balance of −5 reads −¥0.05.
    const struct {
        const char* name;
        std::optional<QString> plan;
        std::optional<SubscribeInfo> subscribe;
        std::optional<UserInfo> user;
        QStringList facts;
    } cases[] = {
        {"no user: all signed out, Money is the client alone",
         u"Pro"_s,
         subscribe(5, 5, 5),
         std::nullopt,
         {u"未登录"_s, u"未登录"_s, u"未登录"_s, u"未登录"_s, u"Linux9.8.7"_s}},
        {"no expiry reads as permanent",
         u"Pro"_s,
         subscribe(0, 0, 1073741824),
         user(u"a@b.c"_s, std::nullopt, 0),
         {u"Pro"_s, u"永久"_s, u"0.00 GB"_s, u"1.00 GB"_s, u"¥0.00 Linux9.8.7"_s}},
        {"no plan name reads as not subscribed",
         std::nullopt,
         subscribe(0, 0, 0),
         user(u"a@b.c"_s, localNoon(2026, 12, 1), 99),
         {u"未订阅"_s, u"2026-12-01"_s, u"0.00 GB"_s, u"0.00 GB"_s, u"¥0.99 Linux9.8.7"_s}},
        {"a user without plan state has no traffic",
         u"Pro"_s,
         std::nullopt,
         user(u"a@b.c"_s, std::nullopt, 1250),
         {u"Pro"_s, u"永久"_s, u"未登录"_s, u"未登录"_s, u"¥12.50 Linux9.8.7"_s}},
        {"a negative balance keeps its sign",
         u"Pro"_s,
         std::nullopt,
         user(u"a@b.c"_s, std::nullopt, -5),
         {u"Pro"_s, u"永久"_s, u"未登录"_s, u"未登录"_s, u"-¥0.05 Linux9.8.7"_s}},
    };
    for (const auto& c : cases) {
        const QString html =
            buildCrispHtml(c.plan, c.subscribe, c.user, kSite, chatClientTag(u"9.8.7"_s));
        EXPECT_EQ(factsOf(html), c.facts) << c.name;
    }
}

TEST(ChatPageHtml, TheNicknameIsTheEmailBeforeItsFirstAtSign) {
    const struct {
        QString email;
        QString nickname;
    } cases[] = {
        {u"bob@example.com"_s, u"bob"_s},
        {u"no-at-sign"_s, u"no-at-sign"_s},
        {u"a@b@c"_s, u"a"_s},
    };
    for (const auto& c : cases) {
        const QStringList lines = linesOf(
            buildCrispHtml(std::nullopt, std::nullopt, user(c.email, std::nullopt, 0), kSite, {}));
        // Index 15 is the second identity line, the nickname, since the email line is at 14.
        EXPECT_EQ(lines[15], u"window.$crisp.push([\"set\",\"user:nickname\",[\""_s + c.nickname +
                                 u"\"]]);"_s);
    }
}

TEST(ChatPageHtml, AnEmptyEmailGivesNoIdentity) {
    const QStringList lines =
        linesOf(buildCrispHtml(std::nullopt, std::nullopt, user({}, std::nullopt, 0), kSite, {}));
    // An empty email adds no identity, so the page keeps the 34-line signed-out form with an empty
    // line at 14.
    EXPECT_EQ(lines.size(), 34);
    EXPECT_EQ(lines[14], QString());
}

TEST(ChatPageHtml, APlanNameWithScriptCharactersIsEscaped) {
    // The plan name holds quotes, a backslash, CR and LF, the two Unicode line separators and
    // closing markup.
    const QString plan = u"A \"quoted\" \\ plan\nnext\r\u2028\u2029</script><b>"_s;
    const QString html = buildCrispHtml(plan, std::nullopt, user(u"a@b.c"_s, std::nullopt, 0),
                                        kSite, u"Linux1.0.0"_s);
    EXPECT_EQ(factsOf(html).value(0),
              uR"(A \"quoted\" \\ plan\nnext\r\u2028\u2029\u003c/script>\u003cb>)"_s);
    EXPECT_EQ(linesOf(html).size(), 35) << "no raw line break inside the script";
    // Only the page's own closing script tag remains.
    EXPECT_EQ(html.count(u"</script>"_s), 1);
}

TEST(ChatPageHtml, JsEscape) {
    // Rows cover plain text, which passes unchanged including CJK, then backslash, quote, CR/LF,
    // the Unicode separators and "<", and a backslash before a quote, where each one is escaped on
    // its own.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {u"plain 文本"_s, u"plain 文本"_s},
        {u"\\"_s, u"\\\\"_s},
        {u"\""_s, u"\\\""_s},
        {u"\r\n"_s, u"\\r\\n"_s},
        {u"\u2028\u2029"_s, u"\\u2028\\u2029"_s},
        {u"<>"_s, u"\\u003c>"_s},
        {u"\\\""_s, u"\\\\\\\""_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsEscape(c.in), c.out) << c.in.toStdString();
    }
}

TEST(ChatPageHtml, OnlyTheEmailNicknameAndFactsReachThePage) {
    const QString html = buildCrispHtml(u"Pro"_s, subscribe(1, 2, 3),
                                        user(u"a@b.c"_s, std::nullopt, 0), kSite, u"Linux1.0.0"_s);
    EXPECT_FALSE(html.contains(u"node-uuid-5a7e"_s));
    EXPECT_FALSE(html.contains(u"sub-token-77"_s));
    EXPECT_FALSE(html.contains(u"sub.test"_s));
}

TEST(ChatPageHtml, TheClientTagNamesThePlatformAndTheVersion) {
#ifdef Q_OS_MACOS
    // The tag is the platform name followed directly by the version: Mac on macOS, Linux
    // elsewhere.
    EXPECT_EQ(chatClientTag(u"2.3.4"_s), u"Mac2.3.4"_s);
#else
    EXPECT_EQ(chatClientTag(u"2.3.4"_s), u"Linux2.3.4"_s);
#endif
}

TEST(ChatSiteSettings, OnlyAUuidAndAnAbsoluteHttpsLoaderAreUsable) {
    const QString id = kSite.websiteId;
    const QString loader = kSite.loaderUrl;
    // The website id must be a hyphenated UUID (upper case allowed; braces, a short id, appended
    // script or a hyphenless form are refused). The loader must be an absolute https address with
    // a host and no user info.
    const struct {
        QString websiteId;
        QString loaderUrl;
        bool usable;
    } cases[] = {
        {id, loader, true},
        {id.toUpper(), loader, true},
        {u""_s, loader, false},
        {u"{"_s + id + u"}"_s, loader, false},
        {id.left(35), loader, false},
        {id + u"\";alert(1);//"_s, loader, false},
        {u"6f1c2a3b4d5e4f608a7b9c0d1e2f3a4b0000"_s, loader, false},
        {id, u"http://client.chat.test/l.js"_s, false},
        {id, u"/l.js"_s, false},
        {id, u"https:///l.js"_s, false},
        {id, u"javascript:alert(1)"_s, false},
        {id, u"https://user:pw@client.chat.test/l.js"_s, false},
        {id, u""_s, false},
    };
    for (const auto& c : cases) {
        const QString problem = chatSiteProblem({c.websiteId, c.loaderUrl});
        EXPECT_EQ(problem.isEmpty(), c.usable)
            << c.websiteId.toStdString() << " " << c.loaderUrl.toStdString();
        // The problem text never repeats a non-empty website id.
        EXPECT_FALSE(problem.contains(c.websiteId) && !c.websiteId.isEmpty());
    }
}

TEST(ChatNavigationRules, OwnPageOnceThenWebAndMailLinksAreHandedOver) {
    // The generated data: page loads only until the own page has loaded, and is dropped after
    // that. http, https (in any letter case) and mailto links are handed over whatever that flag
    // is; a hostless https address and every other scheme are dropped.
    const struct {
        const char* url;
        bool ownPageLoaded;
        ChatNavigation expected;
    } cases[] = {
        {"data:text/html;charset=UTF-8,%3Chtml%3E", false, ChatNavigation::load},
        {"data:text/html;charset=UTF-8,%3Chtml%3E", true, ChatNavigation::drop},
        {"https://example.com/help", true, ChatNavigation::handOff},
        {"http://example.com/help", true, ChatNavigation::handOff},
        {"HTTPS://example.com/", true, ChatNavigation::handOff},
        {"https://example.com/", false, ChatNavigation::handOff},
        {"mailto:support@example.com", true, ChatNavigation::handOff},
        {"https:///nohost", true, ChatNavigation::drop},
        {"javascript:alert(1)", true, ChatNavigation::drop},
        {"file:///etc/passwd", true, ChatNavigation::drop},
        {"about:blank", true, ChatNavigation::drop},
        {"tel:123", true, ChatNavigation::drop},
        {"alipays://platformapi/startapp", true, ChatNavigation::drop},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classifyChatNavigation(QUrl(QString::fromLatin1(c.url)), c.ownPageLoaded),
                  c.expected)
            << c.url << " " << c.ownPageLoaded;
    }
}

}  // namespace
}  // namespace veyra
