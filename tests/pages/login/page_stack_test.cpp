/*
 * Tests PageStack directly. push puts a page on top as a child of the stack, pop removes the top
 * page with a slide, the bottom page can never be popped, and pages follow the stack's size. Each
 * test starts from a shown 640 × 480 window that the stack fills, with one bottom page already
 * pushed.
 */
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gmock/gmock.h>

#include <memory>

#include "components/page_stack.h"

namespace veyra {
namespace {

// An upper bound for waiting on transitions; each wait ends as soon as its condition holds.
constexpr int kWaitMs = 10000;

class PageStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = std::make_unique<QWidget>();
        m_window->resize(640, 480);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_stack = new PageStack(m_window.get());
        layout->addWidget(m_stack);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_bottom = new QWidget();
        m_stack->push(m_bottom);
    }

    std::unique_ptr<QWidget> m_window;
    PageStack* m_stack = nullptr;
    QWidget* m_bottom = nullptr;
};

TEST_F(PageStackTest, PushCoversThePageBelowAndPopRevealsItAgain) {
    QSignalSpy changed(m_stack, &PageStack::changed);
    auto* second = new QWidget();
    m_stack->push(second);
    EXPECT_EQ(m_stack->depth(), 2);
    EXPECT_EQ(m_stack->top(), second);
    EXPECT_EQ(second->parentWidget(), m_stack);
    EXPECT_EQ(changed.size(), 1);
    // The transition runs on the event loop: the page below is still shown until it ends.
    EXPECT_TRUE(m_bottom->isVisible());
    // The page below is hidden only once the entrance transition finishes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_bottom->isVisible(); }, kWaitMs));
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->geometry(), m_stack->rect());

    const QPointer<QWidget> popped(second);
    EXPECT_TRUE(m_stack->pop());
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(m_stack->depth(), 1);
    EXPECT_EQ(m_stack->top(), m_bottom);
    // On pop the page below shows at once, while the popped page lives until its exit ends and is
    // then deleted.
    EXPECT_TRUE(m_bottom->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return popped.isNull(); }, kWaitMs));
    EXPECT_TRUE(m_bottom->isVisible());
}

TEST_F(PageStackTest, TheBottomPageIsNeverPopped) {
    QSignalSpy changed(m_stack, &PageStack::changed);
    EXPECT_FALSE(m_stack->pop());
    EXPECT_EQ(m_stack->depth(), 1);
    EXPECT_EQ(m_stack->top(), m_bottom);
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(PageStackTest, PopDuringTheEntranceLeavesThePageBelowShown) {
    auto* second = new QWidget();
    const QPointer<QWidget> popped(second);
    m_stack->push(second);
    m_stack->pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popped.isNull(); }, kWaitMs));
    // Waiting one more full transition ensures that nothing left from the cut-short entrance later
    // hides or moves the bottom page.
    QTest::qWait(PageStack::kDefaultTransitionMs + 50);
    EXPECT_TRUE(m_bottom->isVisible());
    EXPECT_EQ(m_bottom->pos(), QPoint(0, 0));
}

TEST_F(PageStackTest, PagesFollowTheStacksSize) {
    // A zero duration removes the transitions, so sizes can be compared right after the resize.
    m_stack->setTransitionDuration(0);
    auto* second = new QWidget();
    m_stack->push(second);
    m_window->resize(900, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->width() == 900; }, kWaitMs));
    EXPECT_EQ(second->size(), m_stack->size());
    EXPECT_EQ(m_bottom->size(), m_stack->size());
}

}  // namespace
}  // namespace veyra
