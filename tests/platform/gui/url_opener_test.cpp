/*
 * Checks each URL in a parameter table against DesktopUrlOpener. isOpenable must match the case's
 * expected flag. For every refused URL, open() must return false and write exactly one console
 * line that starts with "[url] refused". That line must not contain the word "secret", which
 * several refused URLs carry. Each case's name is used both for printing the parameter and as the
 * generated test name.
 */
#include "platform/gui/desktop_url_opener.h"

#include "support/console_capture.h"

#include <gmock/gmock.h>

namespace veyra {
namespace {

// The name becomes the test-name suffix through the lambda at the end of the instantiation, so it
// must be unique and a valid gtest identifier (letters, digits, underscores).
struct OpenerCase {
    const char* name;
    const char* url;
    bool openable;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const OpenerCase& c, std::ostream* out) {
    *out << c.name;
}

class DesktopUrlOpenerTest : public ::testing::TestWithParam<OpenerCase> {};

TEST_P(DesktopUrlOpenerTest, OpensOnlyWebMailTelegramAndPaymentAppLinks) {
    const OpenerCase& c = GetParam();
    const QUrl url(QString::fromUtf8(c.url));

    EXPECT_EQ(DesktopUrlOpener::isOpenable(url), c.openable);
    // Only refused cases call open(), so the allowed cases never hand a real URL to the desktop.
    if (!c.openable) {
        // Collects console output only while this object lives, so the count below covers just
        // this open() call.
        ConsoleCapture console;
        EXPECT_FALSE(DesktopUrlOpener().open(url));
        ASSERT_EQ(console.lines().size(), 1);
        EXPECT_TRUE(console.lines().constFirst().startsWith(QStringLiteral("[url] refused")));
        // Several refused URLs contain "secret", so this shows the refusal line does not echo the
        // URL's path or payload.
        EXPECT_FALSE(console.lines().constFirst().contains(QStringLiteral("secret")));
    }
}

// "UpperCaseScheme" passing shows that schemes are compared without regard to case.
// "AlipayLookalike" failing shows that an allowed scheme followed by a suffix is not matched as a
// prefix. "LocalPath" and "Empty" have no scheme at all and must be refused.
INSTANTIATE_TEST_SUITE_P(
    Schemes, DesktopUrlOpenerTest,
    ::testing::Values(OpenerCase{"Https", "https://pay.example.com/order?id=1", true},
                      OpenerCase{"Http", "http://example.com", true},
                      OpenerCase{"UpperCaseScheme", "HTTPS://EXAMPLE.COM/Path", true},
                      OpenerCase{"Mailto", "mailto:support@example.com", true},
                      OpenerCase{"Telegram", "tg://resolve?domain=veyra", true},
                      OpenerCase{"AlipayApp", "alipays://platformapi/startapp?saId=10000007", true},
                      OpenerCase{"AlipayOlderScheme", "alipay://pay?order=1", true},
                      OpenerCase{"WeixinApp", "weixin://wap/pay?prepayid=1", true},
                      OpenerCase{"WechatApp", "WeChat://pay?prepayid=1", true},
                      OpenerCase{"AlipayLookalike", "alipays-evil://pay", false},
                      OpenerCase{"File", "file:///etc/passwd", false},
                      OpenerCase{"Javascript", "javascript:alert(1)", false},
                      OpenerCase{"Data", "data:text/html,<b>secret</b>", false},
                      OpenerCase{"Ftp", "ftp://example.com/secret", false},
                      OpenerCase{"Smb", "smb://server/share/secret", false},
                      OpenerCase{"OtherAppHandler", "steam://run/secret", false},
                      OpenerCase{"Vbscript", "vbscript:secret", false},
                      OpenerCase{"LocalPath", "/home/user/run.sh", false},
                      OpenerCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veyra
