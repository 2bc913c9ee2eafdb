/*
 * Tests Toast, a short message shown over a window. Toast::show and Toast::showError create one,
 * shownIn lists the toasts in a window from oldest to newest, and each toast deletes itself,
 * emitting dismissed, after durationMs (4000 by default), after its action button is clicked, or
 * after dismiss(). Toasts are held through QPointer so that deletion shows as a null pointer. Live
 * toasts stack at the bottom centre with newer ones below, and the remaining ones move down when
 * one goes.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QToolButton>

#include "components/toast.h"
#include "window_fixture.h"

namespace veyra {
namespace {

using ToastTest = WindowFixture;

TEST_F(ToastTest, HidesItselfAfterItsDuration) {
    ToastOptions options;
    // 50 ms keeps the test short; the 10-second limit on qWaitFor only bounds how long a failure
    // takes.
    options.durationMs = 50;
    QPointer<Toast> toast =
        Toast::show(window(), QStringLiteral("验证码已发送，请查收邮件"), options);
    ASSERT_TRUE(toast);
    QSignalSpy dismissed(toast.data(), &Toast::dismissed);
    EXPECT_EQ(Toast::shownIn(window()).size(), 1);
    EXPECT_EQ(toast->kind(), ToastKind::normal);

    // The QPointer becomes null once the toast object has been deleted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 10000));
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(Toast::shownIn(window()).isEmpty());
}

TEST_F(ToastTest, DefaultDurationIsFourSeconds) {
    QElapsedTimer clock;
    clock.start();
    QPointer<Toast> toast = Toast::show(window(), QStringLiteral("已复制"));
    EXPECT_EQ(toast->durationMs(), 4000);
    QPointer<Toast> error = Toast::showError(window(), QStringLiteral("网络错误"));
    EXPECT_EQ(error->durationMs(), 4000);
    QSignalSpy dismissed(toast.data(), &Toast::dismissed);

    ASSERT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 15000));
    EXPECT_EQ(dismissed.count(), 1);
    // It went by itself, and not before its time (a coarse timer may fire up to 5 % early).
    EXPECT_GE(clock.elapsed(), 3800);
}

TEST_F(ToastTest, ActionRunsAndDismisses) {
    int runs = 0;
    ToastOptions options;
    options.kind = ToastKind::error;
    options.actionText = QStringLiteral("重试");
    // The lambda captures runs by reference, so the click can be counted here; the toast then
    // dismisses itself.
    options.action = [&runs] { ++runs; };
    QPointer<Toast> toast = Toast::show(window(), QStringLiteral("网络错误"), options);
    ASSERT_NE(toast->actionButton(), nullptr);
    EXPECT_EQ(toast->kind(), ToastKind::error);

    QTest::mouseClick(toast->actionButton(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 10000));
}

TEST_F(ToastTest, NewerToastsStackBelowOlderOnesAtTheBottomCentre) {
    Toast* first = Toast::show(window(), QStringLiteral("第一条"));
    Toast* second = Toast::showError(window(), QStringLiteral("第二条"));
    ASSERT_EQ(Toast::shownIn(window()), (QList<Toast*>{first, second}));
    // The older toast sits wholly above the newer one.
    EXPECT_LT(first->geometry().bottom(), second->geometry().top());
    // The newest toast is centred within 2 pixels, and its bottom lies within 40 pixels of the
    // window's bottom edge.
    EXPECT_NEAR(second->geometry().center().x(), window()->width() / 2, 2);
    EXPECT_GT(second->geometry().bottom(), window()->height() - 40);
    // A toast shown without actionText has no action button.
    EXPECT_FALSE(first->actionButton());

    second->dismiss();
    // Dismissal completes asynchronously, so the test waits until only one toast remains.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Toast::shownIn(window()).size() == 1; }, 10000));
    // The older toast moves down into the freed place.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return first->geometry().bottom() > window()->height() - 40; }, 10000));
}

}  // namespace
}  // namespace veyra
