/*
 * Unit tests for the ticket formatting helpers, with no UI. The date and time texts are built from
 * local-time seconds, and zero yields an empty string. One Exception: prefix is removed from panel
 * errors. Conversation messages keep the panel's order. Character counting and cutting keep
 * surrogate pairs whole. limitedEdit is checked as a filter that takes the text before and after
 * an edit and keeps the result within a character limit.
 */
#include <QDateTime>

#include <gtest/gtest.h>

#include "pages/tickets/ticket_format.h"

namespace veyra {
namespace {

// Builds the time in local time, so the expected texts hold in any time zone the formatters print
// in.
qint64 localSeconds(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toSecsSinceEpoch();
}

TEST(TicketFormat, DatesArePaddedAndAMissingTimeShowsNothing) {
    const qint64 seconds = localSeconds(2025, 3, 7, 9, 5);
    EXPECT_EQ(ticketDateText(seconds), QStringLiteral("2025-03-07"));
    EXPECT_EQ(messageTimeText(seconds), QStringLiteral("03-07 09:05"));
    EXPECT_EQ(messageTimeText(localSeconds(2024, 12, 31, 23, 59)), QStringLiteral("12-31 23:59"));
    // Zero seconds counts as no time and gives an empty string, not a 1970 date.
    EXPECT_EQ(ticketDateText(0), QString());
    EXPECT_EQ(messageTimeText(0), QString());
}

TEST(TicketFormat, OnlyTheFirstExceptionPrefixGoes) {
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"Exception: 工单不存在", "工单不存在"},
        {"Exception: 出错了 Exception: 详情", "出错了 Exception: 详情"},
        {"Exception: Exception: 重复", "Exception: 重复"},
        {"请求失败 Exception: 超时", "请求失败 超时"},
        {"无法连接到服务器", "无法连接到服务器"},
    };
    // Only the first occurrence is removed, wherever it stands, together with the space after it.
    // In the fourth case that turns "请求失败 Exception: 超时" into "请求失败 超时".
    for (const auto& c : cases) {
        EXPECT_EQ(ticketErrorText(QString::fromUtf8(c.raw)), QString::fromUtf8(c.shown)) << c.raw;
    }
}

TEST(TicketFormat, TheConversationReadsOldestFirstAsThePanelDeliversIt) {
    const QList<TicketMessage> delivered = {
        TicketMessage(false, QStringLiteral("第一条"), 100),
        TicketMessage(true, QStringLiteral("第二条"), 200),
        TicketMessage(false, QStringLiteral("第三条"), 300),
    };
    Ticket::Fields fields;
    fields.id = 1;
    fields.messages = delivered;
    // The panel's order is kept as it is, oldest first, not reversed.
    const QList<TicketMessage> shown = conversationOrder(Ticket(fields));
    ASSERT_EQ(shown.size(), 3);
    // The newest stands last, next to the reply bar.
    EXPECT_EQ(shown.first().content(), QStringLiteral("第一条"));
    EXPECT_EQ(shown.last().content(), QStringLiteral("第三条"));
}

TEST(TicketFormat, CharactersCountEmojiOnce) {
    const QString emoji = QStringLiteral("😀");
    ASSERT_EQ(emoji.size(), 2);
    EXPECT_EQ(characterCount(emoji), 1);
    // Two Han characters, one emoji and one letter make four characters, though they take five
    // UTF-16 units.
    EXPECT_EQ(characterCount(QStringLiteral("工单😀a")), 4);
    EXPECT_EQ(characterCount(QString()), 0);
    // Cutting never leaves half of a pair behind.
    EXPECT_EQ(firstCharacters(QStringLiteral("a😀b"), 2), QStringLiteral("a😀"));
    EXPECT_EQ(firstCharacters(QStringLiteral("a😀b"), 1), QStringLiteral("a"));
    // Asking for more characters than the string has returns it unchanged.
    EXPECT_EQ(firstCharacters(QStringLiteral("ab"), 5), QStringLiteral("ab"));
}

TEST(TicketFormat, AnEditThatWouldPassTheLimitIsCutOrRefused) {
    // A field already at the limit of four.
    const QString full = QString(4, u'x');
    const struct {
        const char* name;
        QString previous;
        QString proposed;
        QString kept;
    } cases[] = {
        {"fits", QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("abc")},
        {"emoji up to the limit fit", QStringLiteral("xxx"), QStringLiteral("xxx😀"),
         QStringLiteral("xxx😀")},
        {"a paste is cut", QStringLiteral("x"), QStringLiteral("x12345"), QStringLiteral("x123")},
        {"a full field takes nothing more", full, QStringLiteral("xxyxx"), full},
        {"deleting always works", full, QStringLiteral("xxx"), QStringLiteral("xxx")},
    };
    for (const auto& c : cases) {
        // With a limit of 4, pasting x12345 after x keeps x123. An insertion into a full field
        // returns the previous text. Any shorter result passes as proposed.
        EXPECT_EQ(limitedEdit(c.previous, c.proposed, 4), c.kept) << c.name;
    }
}

}  // namespace
}  // namespace veyra
