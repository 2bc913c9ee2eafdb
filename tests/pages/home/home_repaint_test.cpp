#include <QAbstractButton>
#include <QEvent>

#include "home_fixture.h"
#include "pages/home/connect_button.h"
#include "pages/home/mode_selector.h"
#include "pages/home/plan_cards.h"
#include "pages/home/speed_chart.h"
#include "pages/home/tunnel_card.h"

namespace veyra::home_test {
namespace {

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    void watch(QWidget* widget) {
        widget->installEventFilter(this);
        m_counts[widget] = 0;
    }
    int count(QWidget* widget) const { return m_counts.value(widget); }
    void reset() {
        for (auto it = m_counts.begin(); it != m_counts.end(); ++it) {
            it.value() = 0;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++m_counts[static_cast<QWidget*>(watched)];
        }
        return false;
    }

private:
    QHash<QWidget*, int> m_counts;
};

TEST_F(HomeUiTest, AnIdleOrSteadyConnectionRepaintsOnlyWhatChanges) {
    HomePage* home = showHome();
    ASSERT_TRUE(waitForContent(home));
    TunnelCard* card = home->tunnelCard();
    PaintCounter paints;
    paints.watch(card->connectButton());
    paints.watch(card->modeSelector()->rulesTab());
    paints.watch(card->speedCard()->chart());
    paints.watch(home->subscribeCard());
    // From the second sample on, an idle chart is the baseline.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return card->speedCard()->chart()->samples().size() >= 2; }, 3000));
    QTest::qWait(100);

    // Disconnected and idle: the sampling goes on, but an all-zero chart looks the same.
    paints.reset();
    QTest::qWait(2200);
    EXPECT_EQ(paints.count(card->connectButton()), 0);
    EXPECT_EQ(paints.count(card->modeSelector()->rulesTab()), 0);
    EXPECT_EQ(paints.count(card->speedCard()->chart()), 0);
    EXPECT_EQ(paints.count(home->subscribeCard()), 0);

    // Connected: the clock ticks and the speeds change every second; the button, the tabs and
    // the plan card stay as they are.
    tunnel().connectedSince(QDateTime::currentDateTimeUtc(), QStringLiteral("203.0.113.7"));
    QTest::qWait(700);
    paints.reset();
    for (int i = 1; i <= 3; ++i) {
        tunnel().setSpeeds(1000 * i, 100 * i);
        QTest::qWait(1000);
    }
    EXPECT_EQ(paints.count(card->connectButton()), 0);
    EXPECT_EQ(paints.count(card->modeSelector()->rulesTab()), 0);
    EXPECT_EQ(paints.count(home->subscribeCard()), 0);
    EXPECT_GT(paints.count(card->speedCard()->chart()), 0) << "the chart scrolls";
}

TEST_F(HomeUiTest, EveryControlHasAnAccessibleName) {
    HomePage* home = showHome();
    ASSERT_TRUE(waitForContent(home));
    const QList<QAbstractButton*> buttons = home->findChildren<QAbstractButton*>();
    ASSERT_GE(buttons.size(), 6);
    for (QAbstractButton* button : buttons) {
        if (button->isVisibleTo(home)) {
            EXPECT_FALSE(button->accessibleName().isEmpty()) << button->metaObject()->className();
        }
    }
}

}  // namespace
}  // namespace veyra::home_test
