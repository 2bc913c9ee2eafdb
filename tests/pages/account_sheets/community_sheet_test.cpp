/*
 * Tests the community sheet. It loads link entries from the panel's configuration, shows each one
 * as a row with an icon badge, and hands a clicked link to the platform's URL opener. Known icon
 * names map to built-in icons or a glyph. Icon addresses load a picture and fall back to the link
 * icon when the answer is not a picture. A failed configuration reads as an empty list. openSheet
 * shows the window before opening the sheet as an overlay, and community() builds a configuration
 * answer with the given links for setFault. The last tests call communityIconStyle,
 * decodeIconImage and communityLinkTarget directly.
 */
#include "pages/community/community_sheet.h"
#include "pages/account/account_fixture.h"
#include "pages/community/community_icons.h"
#include "pages/community/community_row.h"
#include "platform/memory/recording_url_opener.h"
#include "support/accessibility.h"

namespace veyra::account_test {
namespace {

class CommunitySheetTest : public AccountUiTest {
protected:
    // The window is shown and exposed before the sheet opens, so the overlay has a real window to
    // cover.
    CommunitySheet* openSheet() {
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        showCommunitySheet(m_window.get(), *m_container);
        // openOverlay returns the sheet now shown in the window, or null; each test asserts before
        // using it.
        return openOverlay<CommunitySheet>();
    }

    // A linear search by link title that returns null when no row has that title; callers assert
    // on it where a miss would crash.
    static CommunityRow* row(CommunitySheet* sheet, const QString& title) {
        for (CommunityRow* row : sheet->rows()) {
            if (row->link().title() == title) {
                return row;
            }
        }
        return nullptr;
    }

    // ret 1 marks a successful answer and the links go under config.community; it is meant for
    // setFault on the getconfig address.
    static demo::DemoFault community(Json links) {
        return answering(Json{{"ret", 1}, {"config", {{"community", std::move(links)}}}});
    }
};

TEST_F(CommunitySheetTest, ListsTheLinksWithTheirIconsAndOpensThemOutside) {
    CommunitySheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The demo configuration has ten links, and loading must end before the rows are counted.
    ASSERT_TRUE(eventually([&] { return !sheet->isLoadingLinks(); }));
    ASSERT_EQ(sheet->rows().size(), 10);
    EXPECT_EQ(unnamedControls(sheet), "");
    // The sheet grows from the spinner to the rows once they arrive.
    EXPECT_TRUE(eventually([&] { return sheet->sheetPanel()->height() > 400; }))
        << sheet->sheetPanel()->height();

    // Faces read "icon:<name>" for a built-in icon, "glyph:<text>" for a text glyph and "image"
    // for a loaded picture.
    const struct {
        const char* title;
        QString face;
    } faces[] = {
        {"Telegram 频道", QStringLiteral("icon:send")},
        {"用户交流群 · 二群", QStringLiteral("icon:group")},
        {"YouTube", QStringLiteral("icon:play_circle")},
        {"X（Twitter）", QStringLiteral("glyph:𝕏")},
        {"TikTok", QStringLiteral("icon:music_note")},
        {"Instagram", QStringLiteral("icon:camera")},
        {"邮件支持", QStringLiteral("icon:mail")},
    };
    for (const auto& f : faces) {
        CommunityRow* found = row(sheet, QString::fromUtf8(f.title));
        ASSERT_NE(found, nullptr) << f.title;
        EXPECT_EQ(found->badge()->shownFace(), f.face) << f.title;
    }
    // Images from the panel's addresses load through the app's client (which trusts the demo's
    // CA); the one whose address answers 404 keeps the link icon.
    CommunityRow* book = row(sheet, QStringLiteral("使用教程"));
    CommunityRow* group = row(sheet, QStringLiteral("用户交流群"));
    CommunityRow* broken = row(sheet, QStringLiteral("节点状态"));
    ASSERT_NE(book, nullptr);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(broken, nullptr);
    // Badges load their images asynchronously, so all three must finish before their faces are
    // checked.
    ASSERT_TRUE(eventually([&] {
        return !book->badge()->isLoading() && !group->badge()->isLoading() &&
               !broken->badge()->isLoading();
    }));
    EXPECT_EQ(book->badge()->shownFace(), QStringLiteral("image"));
    EXPECT_EQ(group->badge()->shownFace(), QStringLiteral("image"));
    EXPECT_EQ(broken->badge()->shownFace(), QStringLiteral("icon:link"));

    // Each click hands its address to the recording opener in click order; mailto and https links
    // both pass.
    row(sheet, QStringLiteral("邮件支持"))->click();
    row(sheet, QStringLiteral("Telegram 频道"))->click();
    EXPECT_EQ(m_platform.urlOpener->opened(),
              (QList<QUrl>{QUrl(QStringLiteral("mailto:support@veyra.test")),
                           QUrl(QStringLiteral("https://t.me/veyra_demo"))}));
}

TEST_F(CommunitySheetTest, AnIconThatIsNoPictureAndAnAddressThatDoesNotParse) {
    // A page, not a picture.
    const QString docs = backend().addresses().panelBaseUrl() + QStringLiteral("/docs");
    // Two entries: one whose icon points at the panel's docs page, which is HTML and not a
    // picture, and one whose address contains spaces.
    setFault(
        QStringLiteral("/api/v1/getconfig"),
        community(
            {{{"title", "坏图标"}, {"url", "https://example.com"}, {"icon", docs.toStdString()}},
             {{"title", "坏地址"}, {"url", "http://exa mple.com/ x"}, {"icon", "link"}}}));
    CommunitySheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The two-link answer replaces the demo's ten, so the count shows that the fault was used.
    ASSERT_TRUE(eventually([&] { return sheet->rows().size() == 2; }));
    CommunityRow* badIcon = row(sheet, QStringLiteral("坏图标"));
    ASSERT_TRUE(eventually([&] { return !badIcon->badge()->isLoading(); }));
    EXPECT_EQ(badIcon->badge()->shownFace(), QStringLiteral("icon:link"));
    row(sheet, QStringLiteral("坏地址"))->click();
    // An address that does not parse opens nothing, and clicking it does not crash.
    EXPECT_TRUE(m_platform.urlOpener->opened().isEmpty());
}

TEST_F(CommunitySheetTest, NoLinksSaysSo) {
    // Every getconfig request fails in this test.
    setFault(QStringLiteral("/api/v1/getconfig"), unavailable());
    CommunitySheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(eventually([&] { return !sheet->isLoadingLinks(); }));
    // A failed configuration reads as an empty list.
    EXPECT_EQ(sheet->noticeText(), QStringLiteral("暂无社区链接"));
    EXPECT_TRUE(sheet->rows().isEmpty());
}

// Rows: icon name, the kind of face, the built-in icon name and the colour. Unknown names such as
// "discord" and a plain "link" get the link icon in 0xFF607D8B; an http address is an image with
// the same name and colour; "twitter" is a glyph.
TEST(CommunityIcons, EachKnownNameHasItsIconAndColour) {
    using Kind = CommunityIconStyle::Kind;
    const struct {
        const char* icon;
        Kind kind;
        const char* name;
        QRgb color;
    } cases[] = {
        {"telegram", Kind::icon, "send", 0xFF2AABEE},
        {"group", Kind::icon, "group", 0xFF2AABEE},
        {"youtube", Kind::icon, "play_circle", 0xFFF44336},
        {"twitter", Kind::glyph, "link", 0xFF1A1A1A},
        {"tiktok", Kind::icon, "music_note", 0xFF010101},
        {"instagram", Kind::icon, "camera", 0xFFE1306C},
        {"email", Kind::icon, "mail", 0xFF009688},
        {"https://x.test/a.png", Kind::image, "link", 0xFF607D8B},
        {"link", Kind::icon, "link", 0xFF607D8B},
        {"discord", Kind::icon, "link", 0xFF607D8B},
    };
    for (const auto& c : cases) {
        const CommunityIconStyle style = communityIconStyle(QString::fromUtf8(c.icon));
        EXPECT_EQ(style.kind, c.kind) << c.icon;
        EXPECT_EQ(style.iconName, QString::fromUtf8(c.name)) << c.icon;
        EXPECT_EQ(style.color.rgba(), c.color) << c.icon;
    }
    // The twitter glyph text sits in the style's glyph field, not in iconName.
    EXPECT_EQ(communityIconStyle(QStringLiteral("twitter")).glyph, QStringLiteral("𝕏"));
}

// SVG markup decodes to an image, while HTML and empty bytes give a null image.
// communityLinkTarget accepts mailto and rejects text with spaces or with no scheme.
TEST(CommunityIcons, DecodesPicturesAndRefusesOtherBytes) {
    EXPECT_FALSE(decodeIconImage(QByteArrayLiteral(
                                     R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4">)"
                                     R"(<rect width="4" height="4" fill="red"/></svg>)"))
                     .isNull());
    EXPECT_TRUE(decodeIconImage(QByteArrayLiteral("<html><body>not found</body></html>")).isNull());
    EXPECT_TRUE(decodeIconImage({}).isNull());
    EXPECT_TRUE(communityLinkTarget(QStringLiteral("mailto:a@b.test")).has_value());
    EXPECT_FALSE(communityLinkTarget(QStringLiteral("http://exa mple.com/ x")).has_value());
    EXPECT_FALSE(communityLinkTarget(QStringLiteral("not a link")).has_value());
}

}  // namespace
}  // namespace veyra::account_test
