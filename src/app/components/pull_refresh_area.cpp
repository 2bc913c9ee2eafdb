/*
 * Wraps a scroll area so that upward wheel or touchpad scrolling at the top feeds a PullGesture,
 * while a round badge over the list shows how far the pull has come. wheelEvent decides for each
 * event whether it is pull input or ordinary scrolling. Pull input restarts a single-shot pause
 * timer, and its timeout resets the gesture and hides the badge. When the gesture fires, or F5 or
 * Ctrl+R is pressed, requestRefresh emits refreshRequested unless m_refreshing is set. The owner
 * sets that flag through setRefreshing, which also switches the badge between progress arc and
 * spinner.
 */
#include "components/pull_refresh_area.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QWheelEvent>

#include "components/spinner.h"
#include "components/theme.h"

namespace veyra {

namespace {
// Used both for the badge's fixed size and for centring it in placeIndicator, so the two stay in
// step.
constexpr int kIndicatorSize = 36;
constexpr int kIndicatorTop = 8;
// A pull that stops for this long is abandoned, as a finger lifted early would be.
constexpr int kPauseMs = 450;
}  // namespace

// The round badge at the top: an arc that grows with the pull, then spins while refreshing.
class PullIndicator : public QWidget {
public:
    explicit PullIndicator(QWidget* parent) : QWidget(parent), m_spin(new SpinnerAnimation(this)) {
        // Clicks pass through the badge to the list beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(kIndicatorSize, kIndicatorSize);
        setAccessibleName(QStringLiteral("下拉刷新"));
        hide();
    }

    // Expects 0..1, as PullGesture::progress returns; the value shows at the next paint.
    void setProgress(qreal progress) {
        m_progress = progress;
        update();
    }

    void setSpinning(bool spinning) {
        m_spin->setRunning(spinning);
        // The accessible name follows the mode, so assistive tools read the current state.
        setAccessibleName(spinning ? QStringLiteral("刷新中") : QStringLiteral("下拉刷新"));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& colors = Theme::colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 1-pixel inset keeps the 1-pixel outline from being clipped at the widget edge.
        const QRectF badge = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(colors.outlineVariant, 1));
        painter.setBrush(colors.surfaceContainerHigh);
        painter.drawEllipse(badge);
        // With the 36-pixel badge this gives a 34-pixel circle and a 16-pixel ring inside it.
        const QRectF ring = badge.adjusted(9, 9, -9, -9);
        // While spinning, the stored progress is ignored and the spinner is drawn instead.
        if (m_spin->isRunning()) {
            paintSpinner(painter, ring, colors.primary, m_spin->angle(), 2.5);
            return;
        }
        painter.setPen(QPen(colors.primary, 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Start 90*16 is twelve o'clock and the negative span runs clockwise; progress 0.5 gives a
        // span of -2880, half a circle.
        painter.drawArc(ring, 90 * 16, -int(m_progress * 360 * 16));
    }

private:
    SpinnerAnimation* m_spin;
    qreal m_progress = 0;
};

PullRefreshArea::PullRefreshArea(QWidget* parent)
    : QScrollArea(parent), m_indicator(new PullIndicator(this)), m_pause(new QTimer(this)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every pull step restarts this one-shot timer, so it fires only after kPauseMs with no pull
    // input.
    m_pause->setSingleShot(true);
    m_pause->setInterval(kPauseMs);
    connect(m_pause, &QTimer::timeout, this, [this] {
        m_gesture.reset();
        // During a refresh the spinning badge stays up; only the pull progress is dropped.
        if (!m_refreshing) {
            m_indicator->hide();
        }
    });
    // Only a shown area answers: a page hidden under another one keeps quiet.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        // Keys go through requestRefresh, so a key press during a refresh is ignored just as a
        // pull is.
        connect(shortcut, &QShortcut::activated, this, &PullRefreshArea::requestRefresh);
    }
}

QWidget* PullRefreshArea::indicator() const {
    return m_indicator;
}

void PullRefreshArea::setRefreshing(bool refreshing) {
    // Repeating the current value returns early and leaves the gesture untouched.
    if (refreshing == m_refreshing) {
        return;
    }
    m_refreshing = refreshing;
    // A pull under way when a refresh starts or ends does not carry over into the new mode.
    m_gesture.reset();
    m_indicator->setSpinning(refreshing);
    m_indicator->setVisible(refreshing);
    if (refreshing) {
        placeIndicator();
        // Raising keeps the badge above the viewport, which is also a child of the scroll area.
        m_indicator->raise();
    }
}

void PullRefreshArea::requestRefresh() {
    if (!m_refreshing) {
        emit refreshRequested();
    }
}

void PullRefreshArea::wheelEvent(QWheelEvent* event) {
    const QScrollBar* bar = verticalScrollBar();
    // An area with no scroll range has value equal to minimum, so it counts as at the top.
    const bool atTop = bar->value() <= bar->minimum();
    const QPoint pixels = event->pixelDelta();
    const int upward = pixels.isNull() ? event->angleDelta().y() : pixels.y();
    if (event->phase() == Qt::ScrollEnd) {
        m_gesture.reset();
        // start(0) runs the pause timeout on a following event-loop pass, hiding the badge unless
        // refreshing. The event still goes through the checks below.
        m_pause->start(0);
    }
    // Momentum after a flick is the touchpad coasting, not the user pulling.
    if (!atTop || upward <= 0 || event->phase() == Qt::ScrollMomentum || m_refreshing) {
        // Only downward scrolling clears the pull; zero or momentum deltas leave it as it was. The
        // base class then scrolls normally.
        if (upward < 0) {
            m_gesture.reset();
        }
        QScrollArea::wheelEvent(event);
        return;
    }
    // Wheel example: the first 120-unit notch brings progress to 0.5 and the second reaches 240
    // and returns true. A third returns false, because the gesture stays fired until reset.
    const bool fired = pixels.isNull() ? m_gesture.addWheel(upward) : m_gesture.addPixels(upward);
    m_pause->start();
    showPull();
    // Accepting the event keeps the base scroll area from also handling it.
    event->accept();
    if (fired) {
        // Emitted after showPull, so an owner that calls setRefreshing(true) in its slot turns the
        // freshly shown badge into a spinner.
        requestRefresh();
    }
}

void PullRefreshArea::showPull() {
    // While refreshing, the spinner badge must not be replaced by a progress arc.
    if (m_refreshing) {
        return;
    }
    m_indicator->setProgress(m_gesture.progress());
    placeIndicator();
    m_indicator->show();
    m_indicator->raise();
}

void PullRefreshArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The badge's x depends on width, so it is recentred after every resize.
    placeIndicator();
}

void PullRefreshArea::placeIndicator() {
    // For a width of 400, x is (400 - 36) / 2 = 182.
    m_indicator->move((width() - kIndicatorSize) / 2, kIndicatorTop);
}

}  // namespace veyra
