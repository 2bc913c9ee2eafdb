/*
 * Drives the notices interface with mouse clicks against the NoticesTest fixture: the bell, the
 * panel sheet it opens, the tiles inside it, the detail dialog a tile opens, and the urgent
 * banner. A tile click or the mark-all button updates one shared read set. The bell dot, the
 * panel's unread badge, each tile and the stored read-ids preference all follow that set. Every
 * count and id below rests on the fixture's six notices, with id 105 first in the list and
 * tag-only id 100 last. Each overlay is created by a click, so the tests find it by searching the
 * window's children instead of holding it.
 */
#include "components/button.h"
#include "notices_fixture.h"
#include "pages/notices/notice_bell.h"
#include "pages/notices/notice_detail_dialog.h"
#include "pages/notices/notice_panel_sheet.h"
#include "pages/notices/notice_tile.h"
#include "pages/notices/urgent_notice_banner.h"

#include <QToolButton>

namespace veyra::notices_test {
namespace {

// Returns the first child of type T under window that is not closing, or nullptr when there is
// none. A dialog already on its way out can still be a child, so skipping closing ones keeps a
// test from getting a stale overlay.
template <typename T>
T* topOverlay(QWidget* window) {
    const QList<T*> found = window->findChildren<T*>();
    for (T* overlay : found) {
        if (!overlay->isClosing()) {
            return overlay;
        }
    }
    return nullptr;
}

// Clicking the bell opens the panel with all six notices unread. Mark-all then clears the dot,
// empties the badge, hides its own button, marks every tile read and stores six ids under the
// read-ids preference key.
TEST_F(NoticesTest, TheBellDotAndThePanelHeaderFollowTheReadSet) {
    auto* bell = new NoticeBell(*m_container, m_window.get());
    bell->show();
    EXPECT_TRUE(bell->showsDot());
    EXPECT_EQ(bell->accessibleName(), QStringLiteral("通知"));

    QTest::mouseClick(bell, Qt::LeftButton);
    NoticePanelSheet* panel = topOverlay<NoticePanelSheet>(m_window.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->unreadBadgeText(), QStringLiteral("6 条未读"));
    ASSERT_EQ(panel->tiles().size(), 6);
    // Tiles keep the list's order, so the first tile is id 105.
    EXPECT_EQ(panel->tiles().first()->notice().id(), 105) << "in list order";
    EXPECT_TRUE(panel->markAllReadButton()->isVisible());

    QTest::mouseClick(panel->markAllReadButton(), Qt::LeftButton);
    EXPECT_FALSE(bell->showsDot());
    // When nothing is unread, the badge text is an empty string rather than a zero count.
    EXPECT_EQ(panel->unreadBadgeText(), QString());
    EXPECT_FALSE(panel->markAllReadButton()->isVisible());
    for (NoticeTile* tile : panel->tiles()) {
        EXPECT_TRUE(tile->isRead());
    }
    EXPECT_EQ(m_preferences->getStringList(QStringLiteral("tg_notice_read_ids"))->size(), 6);
}

// A tile click at once adds its id to the read set and drops the badge from 6 to 5. It also opens
// the detail dialog, whose body no longer starts with the tile's leading tag.
TEST_F(NoticesTest, TappingATileMarksItReadAndOpensItsDetail) {
    NoticePanelSheet* panel = showNoticePanel(m_window.get(), *m_container);
    NoticeTile* tile = panel->tiles().first();
    ASSERT_FALSE(tile->isRead());
    QTest::mouseClick(tile, Qt::LeftButton);

    EXPECT_TRUE(readIds().contains(105));
    EXPECT_EQ(panel->unreadBadgeText(), QStringLiteral("5 条未读"));
    // The dot is animated, so its opacity is polled until it reaches 0 rather than read once.
    ASSERT_TRUE(eventually([tile] { return tile->dotOpacity() == 0.0; })) << "the dot fades out";
    NoticeDetailDialog* detail = topOverlay<NoticeDetailDialog>(m_window.get());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), tile->titleText());
    EXPECT_TRUE(detail->bodyText().startsWith(QStringLiteral("今晚 23:00")))
        << "the leading tag is gone: " << detail->bodyText().toStdString();
    QTest::mouseClick(detail->closeButton(), Qt::LeftButton);
    // Closing is not immediate, so the wait ends only when topOverlay no longer finds a dialog
    // that is not closing.
    ASSERT_TRUE(eventually([this] { return !topOverlay<NoticeDetailDialog>(m_window.get()); }));
}

// Id 100 has only a tag on its first line. Its tile title is then the whole content, and the
// detail dialog uses the generic title instead.
TEST_F(NoticesTest, APostWithOnlyATagOnItsFirstLineShowsItsWholeText) {
    NoticePanelSheet* panel = showNoticePanel(m_window.get(), *m_container);
    NoticeTile* tagOnly = panel->tiles().last();
    ASSERT_EQ(tagOnly->notice().id(), 100);
    EXPECT_EQ(tagOnly->titleText(), tagOnly->notice().content());
    QTest::mouseClick(tagOnly, Qt::LeftButton);
    NoticeDetailDialog* detail = topOverlay<NoticeDetailDialog>(m_window.get());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), QStringLiteral("通知"));
}

// The banner first shows unread maintenance post 105. Dismissing it moves the banner to 101
// without opening any dialog. Clicking the banner opens the detail and leaves it with no notice
// and hidden.
TEST_F(NoticesTest, TheUrgentBannerMovesToTheNextMaintenancePostAndRemembersDismissals) {
    auto* banner = new UrgentNoticeBanner(*m_container, m_window.get());
    ASSERT_TRUE(banner->notice().has_value());
    EXPECT_EQ(banner->notice()->id(), 105);
    EXPECT_TRUE(banner->isVisibleTo(m_window.get()));
    EXPECT_EQ(banner->dismissButton()->accessibleName(), QStringLiteral("关闭"));

    QTest::mouseClick(banner->dismissButton(), Qt::LeftButton);
    ASSERT_TRUE(banner->notice().has_value());
    EXPECT_EQ(banner->notice()->id(), 101) << "the next unread maintenance post";
    EXPECT_EQ(topOverlay<NoticeDetailDialog>(m_window.get()), nullptr) << "closing opens nothing";

    QTest::mouseClick(banner, Qt::LeftButton);
    EXPECT_NE(topOverlay<NoticeDetailDialog>(m_window.get()), nullptr) << "the box opens it";
    EXPECT_FALSE(banner->notice().has_value());
    EXPECT_FALSE(banner->isVisibleTo(m_window.get()));

    // A restart reads the dismissals back.
    m_window.reset();
    m_container.reset();
    // A fresh container is built from the stored state. The wait lets the six notices load again
    // before a parentless banner checks that the earlier dismissals still hold.
    m_container = makeContainer();
    ASSERT_TRUE(eventually([this] { return notices().size() == 6; }));
    UrgentNoticeBanner again(*m_container);
    EXPECT_FALSE(again.notice().has_value());
}

// The notices endpoint is made to fail, and the provider's cached list is invalidated so the panel
// fetches again. The failure ends in the empty-state text, with no tiles and no mark-all button.
TEST_F(NoticesTest, AFailedFetchShowsNoNotices) {
    setFault(QStringLiteral("/api/v1/tgnotices"), unavailable());
    m_container->tgNoticeListProvider().invalidate();
    NoticePanelSheet* panel = showNoticePanel(m_window.get(), *m_container);
    ASSERT_TRUE(eventually([panel] { return panel->stateText() == QStringLiteral("暂无通知"); }));
    EXPECT_TRUE(panel->tiles().isEmpty());
    EXPECT_FALSE(panel->markAllReadButton()->isVisible());
}

}  // namespace
}  // namespace veyra::notices_test
