/*
 * Checks the notice presentation helpers: each category's label and colour, how the tile and
 * detail titles come from a post's first line, and how the detail body drops a leading hashtag.
 * post() wraps content and tags into a TgNotice with a fixed id and an empty date, since only the
 * text matters here.
 */
#include "pages/notices/notice_presentation.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

TgNotice post(const QString& content, const QStringList& tags = {}) {
    return TgNotice({.id = 1, .content = content, .hashtags = tags, .date = {}});
}

TEST(NoticePresentation, CategoriesHaveTheirTagAndColour) {
    const struct {
        TgNoticeCategory category;
        const char* text;
        QRgb color;
    } cases[] = {
        {TgNoticeCategory::maintenance, "维护通知", 0xFFE53935},
        {TgNoticeCategory::update, "系统更新", 0xFF1E88E5},
        {TgNoticeCategory::activity, "活动", 0xFF43A047},
        {TgNoticeCategory::announcement, "公告", 0xFF757575},
    };
    for (const auto& c : cases) {
        const NoticeCategoryTag tag = noticeCategoryTag(c.category);
        EXPECT_EQ(tag.text, QString::fromUtf8(c.text));
        // Colours are compared as ARGB with full alpha, so a change in transparency would also
        // fail.
        EXPECT_EQ(tag.color.rgba(), c.color) << c.text;
    }
}

// When the first line starts with a tag, the rest of that line becomes both titles. When the first
// line is only a tag, the tile shows the whole content and the detail shows the generic notice
// title.
TEST(NoticePresentation, TitlesFallBackWhenTheFirstLineIsOnlyATag) {
    const TgNotice titled = post(QStringLiteral("#维护 今晚维护\n详情"), {QStringLiteral("维护")});
    EXPECT_EQ(noticeTileTitle(titled), QStringLiteral("今晚维护"));
    EXPECT_EQ(noticeDetailTitle(titled), QStringLiteral("今晚维护"));

    const QString tagOnly = QStringLiteral("#活动\n周末流量加倍");
    EXPECT_EQ(noticeTileTitle(post(tagOnly)), tagOnly) << "the tile shows the whole content";
    EXPECT_EQ(noticeDetailTitle(post(tagOnly)), QStringLiteral("通知"));
}

// Only one tag right at the start is removed, together with the space or newline after it. A
// second tag, a later tag and empty content stay as they are. A tag preceded by spaces loses those
// spaces but keeps the tag.
TEST(NoticePresentation, TheDetailBodyLosesOneLeadingTagOnly) {
    const struct {
        const char* content;
        const char* body;
    } cases[] = {
        {"#维护 今晚维护\n详情", "今晚维护\n详情"},
        {"#活动\n周末流量加倍", "周末流量加倍"},
        {"#一 #二 正文", "#二 正文"},
        {"正文 #标签", "正文 #标签"},
        {"  #前有空格 正文", "#前有空格 正文"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(noticeDetailBody(QString::fromUtf8(c.content)), QString::fromUtf8(c.body))
            << c.content;
    }
}

}  // namespace
}  // namespace veyra
