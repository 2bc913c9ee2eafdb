/*
 * Tests TgNotice. fromJson reads a post, taking the parse moment as its date when the date is
 * missing or cannot be read, and accepting hashtags as a list or as text that holds one.
 * category() chooses a category from the tags, and isUrgent() is true only for maintenance.
 * title() and preview() split the content, and timeAgo() describes the age relative to a given
 * now. The helpers below build notices with a single field set so that each of these can be
 * checked on its own.
 */
#include "panel/models/notice.h"
#include "record_test_support.h"

#include <gmock/gmock.h>

namespace veyra {
namespace {

using test::formatErrorOf;
using test::formatMessage;
using test::json;

// A fixed parse moment, so that every date fallback can be compared exactly.
const QDateTime parsedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

TgNotice withTags(QStringList tags) {
    return TgNotice({.hashtags = std::move(tags)});
}
TgNotice withContent(const char* content) {
    return TgNotice({.content = QString::fromUtf8(content)});
}
// A negative number of seconds places the date after now.
TgNotice datedSecondsBefore(const QDateTime& now, qint64 seconds) {
    return TgNotice({.date = now.addSecs(-seconds)});
}

TEST(TgNoticeFromJson, ReadsFieldsAndDefaults) {
    const TgNotice full = TgNotice::fromJson(
        json(R"({"id": 12, "message_id": 99, "views": 3, "content": "#维护\n今晚维护",
                 "hashtags": ["维护", "公告"], "date": "2024-03-05T10:00:00Z"})"),
        parsedAt);
    // message_id and views are type-checked (see FailsOnMistypedKeys) but are not among the
    // expected fields here, and equality still holds.
    EXPECT_EQ(full, TgNotice({.id = 12,
                              .content = QStringLiteral("#维护\n今晚维护"),
                              .hashtags = {QStringLiteral("维护"), QStringLiteral("公告")},
                              .date = QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC)}));

    const TgNotice empty = TgNotice::fromJson(json("{}"), parsedAt);
    // With no date given, the notice takes parsedAt.
    EXPECT_EQ(empty, TgNotice({.date = parsedAt}));
}

// A text value is parsed as JSON, and only an array made entirely of strings is used. Broken JSON,
// a JSON string or object, or a mixed array gives an empty list. A number, object or null also
// gives an empty list rather than an error.
TEST(TgNoticeFromJson, AcceptsHashtagsAsAListOrAJsonTextOfOne) {
    const struct {
        const char* hashtags;
        QStringList expected;
    } rows[] = {
        {R"(["a", "b"])", {QStringLiteral("a"), QStringLiteral("b")}},
        {R"("[\"更新\", \"系统\"]")", {QStringLiteral("更新"), QStringLiteral("系统")}},
        {R"("not json [")", {}},
        {R"("\"a text\"")", {}},
        {R"("{\"a\": 1}")", {}},
        {R"(["a", 1])", {}},
        {"7", {}},
        {"{}", {}},
        {"null", {}},
    };
    for (const auto& row : rows) {
        const Json post = {{"hashtags", json(row.hashtags)}};
        EXPECT_EQ(TgNotice::fromJson(post, parsedAt).hashtags(), row.expected) << row.hashtags;
    }
}

// A timestamp with Z or an offset is converted: 18:00+08:00 is 10:00 UTC. Without a zone it is
// read as local time, with either a T or a space between date and time, and .250 adds 250 ms. Text
// that cannot be read, empty text and null all fall back to parsedAt.
TEST(TgNoticeFromJson, ReadsTheDateOrFallsBackToTheMomentOfParsing) {
    const QDateTime local(QDate(2024, 3, 5), QTime(18, 30, 15));
    const struct {
        const char* date;
        QDateTime expected;
    } rows[] = {
        {R"("2024-03-05T10:00:00Z")", QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC)},
        {R"("2024-03-05T18:00:00+08:00")", QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC)},
        {R"("2024-03-05T18:30:15")", local},
        {R"("2024-03-05 18:30:15")", local},
        {R"("2024-03-05T18:30:15.250")", local.addMSecs(250)},
        {R"("yesterday")", parsedAt},
        {R"("")", parsedAt},
        {"null", parsedAt},
    };
    for (const auto& row : rows) {
        const Json post = {{"date", json(row.date)}};
        EXPECT_EQ(TgNotice::fromJson(post, parsedAt).date(), row.expected) << row.date;
    }
}

// A date that is a number fails, while date text that cannot be read falls back to parsedAt. The
// kind of value is checked before its content.
TEST(TgNoticeFromJson, FailsOnMistypedKeys) {
    const struct {
        const char* json;
        const char* message;
    } rows[] = {
        {R"({"id": "12"})", "TgNotice.id 应为整数"},
        {R"({"content": 5})", "TgNotice.content 应为字符串"},
        {R"({"date": 1700000000})", "TgNotice.date 应为字符串"},
        {R"({"message_id": "9"})", "TgNotice.message_id 应为整数"},
        {R"({"views": 2.5})", "TgNotice.views 应为整数"},
        {"[]", "TgNotice 应为对象"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(formatErrorOf([&] { TgNotice::fromJson(json(row.json), parsedAt); }),
                  formatMessage(row.message))
            << row.json;
    }
}

// The first two rows show that maintenance outranks the system tag, and the system-plus-activity
// row shows that the system tag outranks activity. A tag with no match, or no tags at all, gives
// announcement.
TEST(TgNoticeCategory, FollowsTheTagsInPriorityOrder) {
    const struct {
        QStringList tags;
        TgNoticeCategory expected;
    } rows[] = {
        {{QStringLiteral("系统"), QStringLiteral("维护")}, TgNoticeCategory::maintenance},
        {{QStringLiteral("线路故障")}, TgNoticeCategory::maintenance},
        {{QStringLiteral("版本更新")}, TgNoticeCategory::update},
        {{QStringLiteral("系统"), QStringLiteral("活动")}, TgNoticeCategory::update},
        {{QStringLiteral("促销")}, TgNoticeCategory::activity},
        {{QStringLiteral("新年活动")}, TgNoticeCategory::activity},
        {{QStringLiteral("公告")}, TgNoticeCategory::announcement},
        {{}, TgNoticeCategory::announcement},
        // Joined with spaces: two tags never form a keyword across their boundary.
        {{QStringLiteral("维"), QStringLiteral("护")}, TgNoticeCategory::announcement},
    };
    for (const auto& row : rows) {
        const TgNotice notice = withTags(row.tags);
        EXPECT_EQ(notice.category(), row.expected) << row.tags.join(u',').toStdString();
        EXPECT_EQ(notice.isUrgent(), row.expected == TgNoticeCategory::maintenance);
    }
}

// The title is the first line without a leading "#tag" and with surrounding spaces removed. The
// preview is the remaining lines, trimmed at both ends but keeping inner blank lines. A "#"
// followed by a space, or a tag that is not at the start, stays in the title.
TEST(TgNoticeText, TitleDropsTheLeadingTagAndPreviewKeepsTheRest) {
    const struct {
        const char* content;
        const char* title;
        const char* preview;
    } rows[] = {
        {"#维护   今晚 22 点维护  \n影响香港节点\n\n请留意", "今晚 22 点维护",
         "影响香港节点\n\n请留意"},
        {"  #更新 新版本发布", "新版本发布", ""},
        {"#标签", "", ""},
        {"价格 #促销 进行中", "价格 #促销 进行中", ""},
        {"# 空标签", "# 空标签", ""},
        {"标题\n\n  正文  \n", "标题", "正文"},
        {"", "", ""},
    };
    for (const auto& row : rows) {
        const TgNotice notice = withContent(row.content);
        EXPECT_EQ(notice.title(), QString::fromUtf8(row.title)) << row.content;
        EXPECT_EQ(notice.preview(), QString::fromUtf8(row.preview)) << row.content;
    }
}

// Units are counted in whole steps, so 90 s is 1 minute and 3599 s is 59 minutes. A future date,
// or one less than 60 s old, shows the "just now" text. From 30 days on, the date is shown
// instead: 2024-02-14 minus 30 days is January 15, and minus 40 days is January 5.
TEST(TgNoticeTimeAgo, CountsWholeUnitsThenShowsTheDate) {
    // Local noon: the dates shown are local, and noon keeps them clear of any zone offset.
    const QDateTime now(QDate(2024, 2, 14), QTime(12, 0));
    const qint64 minute = 60;
    const qint64 hour = 60 * minute;
    const qint64 day = 24 * hour;
    const struct {
        qint64 secondsAgo;
        const char* expected;
    } rows[] = {
        {-120, "刚刚"},
        {0, "刚刚"},
        {59, "刚刚"},
        {90, "1 分钟前"},
        {hour - 1, "59 分钟前"},
        {hour, "1 小时前"},
        {day - 1, "23 小时前"},
        {day, "1 天前"},
        {30 * day - 1, "29 天前"},
        {30 * day, "1月15日"},
        {40 * day, "1月5日"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(datedSecondsBefore(now, row.secondsAgo).timeAgo(now),
                  QString::fromUtf8(row.expected))
            << row.secondsAgo;
    }
}

}  // namespace
}  // namespace veyra
