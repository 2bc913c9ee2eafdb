/*
 * Tests TgNoticeReadNotifier, which keeps the ids of read notices as a set stored under kKey as a
 * list of decimal strings. At startup the stored entries are parsed and unusable ones are dropped.
 * Marking ids read grows the set and writes it back. A failing store causes no exception: the set
 * lives in memory for the run and the failure is logged by key only.
 */
#include "providers/tg_notice_read_notifier.h"

#include "platform/memory/memory_preferences_store.h"
#include "support/console_capture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace veyra {
namespace {

const QString kKey = QStringLiteral("tg_notice_read_ids");

TEST(TgNoticeReadTest, StartsFromTheStoredIdsDroppingUnreadableEntries) {
    const auto preferences = std::make_shared<MemoryPreferencesStore>();
    // "x" cannot be parsed and "0" is also dropped, so this list starts as {5, 7}.
    preferences->setStringList(
        kKey, {QStringLiteral("5"), QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("7")});
    EXPECT_EQ(TgNoticeReadNotifier(preferences).state(), (QSet<qint64>{5, 7}));
    EXPECT_TRUE(TgNoticeReadNotifier(std::make_shared<MemoryPreferencesStore>()).state().isEmpty());
}

TEST(TgNoticeReadTest, MarkingStoresTheGrownSet) {
    const auto preferences = std::make_shared<MemoryPreferencesStore>();
    TgNoticeReadNotifier read(preferences);
    QSignalSpy changes(&read, &ProviderBase::changed);

    read.markRead(12);
    read.markRead(12);
    // Marking 12 again leaves the set unchanged, and that produces no second signal.
    EXPECT_EQ(changes.count(), 1) << "an id already read is no change";
    read.markAllRead({3, 12});
    EXPECT_EQ(read.state(), (QSet<qint64>{3, 12}));
    // markAllRead adds 3 to the existing 12, and the whole set is stored as strings in this order.
    EXPECT_EQ(preferences->getStringList(kKey),
              (QStringList{QStringLiteral("3"), QStringLiteral("12")}));
    EXPECT_EQ(TgNoticeReadNotifier(preferences).state(), read.state()) << "survives a restart";
}

TEST(TgNoticeReadTest, AFailingStoreNeitherThrowsNorLosesTheReadState) {
    const auto preferences = std::make_shared<MemoryPreferencesStore>();
    preferences->setStringList(kKey, {QStringLiteral("5")});
    preferences->setFailing(true);
    TgNoticeReadNotifier read(preferences);
    // The stored "5" cannot be read through a failing store, so the notifier starts empty.
    EXPECT_TRUE(read.state().isEmpty()) << "an unreadable stored list reads as empty";

    const ConsoleCapture console;
    EXPECT_NO_THROW(read.markRead(9));
    EXPECT_NO_THROW(read.markAllRead({9, 10}));
    EXPECT_EQ(read.state(), (QSet<qint64>{9, 10})) << "the notices stay read for this run";
    ASSERT_FALSE(console.lines().isEmpty());
    EXPECT_TRUE(console.lines().last().contains(QStringLiteral("[settings] cannot store ") + kKey))
        << console.lines().join(u'\n').toStdString();
    // The log line names the key but none of the ids being stored.
    EXPECT_FALSE(console.lines().join(u'\n').contains(QStringLiteral("10")))
        << "only the key is named";
}

}  // namespace
}  // namespace veyra
