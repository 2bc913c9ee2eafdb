#include <QPainter>
#include <QTest>

#include "pages/shell/backdrop_blur.h"
#include "pages/shell/frosted_nav_bar.h"
#include "shell_ui_fixture.h"
#include "support/eventually.h"

namespace veyra::shell_ui_test {
namespace {

TEST(NavBarGeometryTest, FloatsAboveTheBottomByInsetRule) {
    struct Case {
        int inset;
        int bottomGap;
    };
    for (const Case& c : {Case{0, 16}, Case{4, 16}, Case{8, 16}, Case{20, 28}}) {
        const QRect body = navBarBodyRect(QSize(960, 680), c.inset);
        EXPECT_EQ(body, QRect(16, 680 - c.bottomGap - 64, 928, 64)) << c.inset;
    }
}

TEST(BackdropBlurTest, FlatColourStaysFlatAndEdgesSpread) {
    QImage flat(40, 20, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(30, 120, 200));
    blurImage(flat, 6);
    EXPECT_EQ(flat.pixelColor(0, 0), QColor(30, 120, 200));
    EXPECT_EQ(flat.pixelColor(39, 19), QColor(30, 120, 200));

    // Half black, half white: the blur makes a gradient across the middle, keeping the ends.
    QImage split(80, 8, QImage::Format_ARGB32_Premultiplied);
    split.fill(Qt::white);
    {
        QPainter painter(&split);
        painter.fillRect(0, 0, 40, 8, Qt::black);
    }
    blurImage(split, 4);
    const int left = split.pixelColor(30, 4).red();
    const int middle = split.pixelColor(40, 4).red();
    const int right = split.pixelColor(50, 4).red();
    EXPECT_LT(left, middle);
    EXPECT_LT(middle, right);
    EXPECT_GT(middle, 90);
    EXPECT_LT(middle, 165);
    EXPECT_EQ(split.pixelColor(0, 4).red(), 0);
    EXPECT_EQ(split.pixelColor(79, 4).red(), 255);
}

// A coloured block under the bar shows through as a soft tint; what is far away does not.
TEST_F(ShellUiTest, TheBarTintsWhatLiesBeneath) {
    auto* page = new QWidget();
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Theme::colors().surface);
    page->setPalette(palette);
    auto* block = new QWidget(page);
    block->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, QColor(220, 0, 0));
    block->setPalette(palette);
    const QRect bar = navBarBodyRect(m_shell->size(), 0);
    // Under the second (unselected) pill, away from its icon and label.
    block->setGeometry(250, bar.top() - 20, 80, bar.height() + 40);
    m_shell->setPage(0, page);
    QTest::qWait(150);

    const QImage shot = m_window->grab().toImage();
    const QColor overBlock = shot.pixelColor(290, bar.top() + 6);
    const QColor farFromBlock = shot.pixelColor(bar.right() - 30, bar.top() + 6);
    EXPECT_GT(overBlock.red() - overBlock.blue(), 25) << "red shows through, softened";
    EXPECT_LT(overBlock.red() - overBlock.blue(), 200);
    EXPECT_LT(std::abs(farFromBlock.red() - farFromBlock.blue()), 20);
}

// Counts the paint events any widget of one window receives.
class PaintCounter : public QObject {
public:
    // Counts only `only`'s paint events when it is given.
    explicit PaintCounter(QWidget* window, QWidget* only = nullptr)
        : m_window(window), m_only(only) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == m_window &&
            (!m_only || widget == m_only)) {
            ++m_count;
        }
        return false;
    }

private:
    QWidget* m_window;
    QWidget* m_only;
    int m_count = 0;
};

TEST_F(ShellUiTest, TheBarRendersNothingWhileIdleButFollowsThePageBeneath) {
    // Let the first frames and the selection animation settle.
    QTest::qWait(400);
    const int settled = m_shell->navBar()->backdropRenders();
    QTest::qWait(1200);
    EXPECT_EQ(m_shell->navBar()->backdropRenders(), settled) << "no repaint on a timer";

    // The tunnel's one-second refresh while connected repaints nothing in the shell either.
    tunnel().become(TunnelStatus::connected);
    QTest::qWait(100);
    const int connected = m_shell->navBar()->backdropRenders();
    PaintCounter paints(m_window.get());
    for (int i = 0; i < 5; ++i) {
        tunnel().tick();
        QTest::qWait(50);
    }
    EXPECT_EQ(m_shell->navBar()->backdropRenders(), connected);
    EXPECT_EQ(paints.count(), 0);

    // A change beneath costs one frame: the bar blurs what is there as it paints, instead of
    // painting again once a new backdrop is ready.
    PaintCounter barPaints(m_window.get(), m_shell->navBar());
    m_shell->page(0)->update();
    EXPECT_TRUE(eventually([&] { return m_shell->navBar()->backdropRenders() > connected; }));
    QTest::qWait(150);
    EXPECT_EQ(barPaints.count(), 1);
    EXPECT_EQ(m_shell->navBar()->backdropRenders(), connected + 1);
}

}  // namespace
}  // namespace veyra::shell_ui_test
