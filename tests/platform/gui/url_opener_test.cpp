#include "platform/gui/desktop_url_opener.h"

#include <gmock/gmock.h>

namespace veyra {
namespace {

TEST(DesktopUrlOpener, OpensOnlyAbsoluteNonFileAddresses) {
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://pay.example.com/order?id=1", true},
        {"http://example.com", true},
        {"mailto:support@example.com", true},
        {"tg://resolve?domain=veyra", true},
        {"file:///etc/passwd", false},
        {"/home/user/run.sh", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopUrlOpener::isOpenable(QUrl(QString::fromUtf8(c.url))), c.openable)
            << c.url;
    }
    EXPECT_FALSE(DesktopUrlOpener().open(QUrl(QStringLiteral("file:///tmp/x.desktop"))));
}

}  // namespace
}  // namespace veyra
