/*
 * Tests StateView, which switches one content widget between loading, content, empty and error
 * presentations. It starts in loading with the content hidden, shows the content only in the
 * content state, and in the error state shows a message together with a retry button that emits
 * retryRequested. The fixture sizes the view to fill the shown window.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/state_view.h"
#include "window_fixture.h"

namespace veyra {
namespace {

class StateViewTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        m_view = new StateView(window());
        m_content = new QLabel(QStringLiteral("内容"));
        m_view->setContent(m_content);
        m_view->setGeometry(window()->rect());
        m_view->show();
    }
    StateView* m_view = nullptr;
    QLabel* m_content = nullptr;
};

TEST_F(StateViewTest, StartsLoadingAndSwitchesBetweenStates) {
    EXPECT_EQ(m_view->state(), StateView::State::loading);
    // In the initial loading state the content widget is hidden, even though the view itself is
    // shown.
    EXPECT_FALSE(m_content->isVisible());

    m_view->showContent();
    EXPECT_EQ(m_view->state(), StateView::State::content);
    EXPECT_TRUE(m_content->isVisible());

    m_view->setEmptyText(QStringLiteral("暂无订单"));
    m_view->showEmpty();
    EXPECT_EQ(m_view->state(), StateView::State::empty);
    EXPECT_EQ(m_view->emptyText(), QStringLiteral("暂无订单"));
    // Leaving the content state hides the content widget again.
    EXPECT_FALSE(m_content->isVisible());
}

TEST_F(StateViewTest, ErrorShowsTheMessageAndRetryAsks) {
    QSignalSpy retries(m_view, &StateView::retryRequested);
    // The leading "Exception: " prefix of the message is removed and replaced by the view's own
    // failure prefix, as errorText() shows.
    m_view->showError(QStringLiteral("Exception: 网络连接失败"));
    EXPECT_EQ(m_view->state(), StateView::State::error);
    EXPECT_EQ(m_view->errorText(), QStringLiteral("加载失败：网络连接失败"));
    ASSERT_TRUE(m_view->retryButton()->isVisible());
    EXPECT_EQ(m_view->retryButton()->text(), QStringLiteral("重试"));

    // A real mouse click on the retry button emits retryRequested exactly once.
    QTest::mouseClick(m_view->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries.count(), 1);
}

}  // namespace
}  // namespace veyra
