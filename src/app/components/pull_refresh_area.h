#pragma once

#include <QScrollArea>

#include "components/pull_gesture.h"

class QTimer;

namespace veyra {

class PullIndicator;

// A vertical scroll area with pull-to-refresh for desktop input: scrolling on upward past the
// top with the mouse wheel or a touchpad, or pressing F5 / Ctrl+R while the area is shown, asks
// for a refresh. A round indicator at the top follows the pull and spins while the owner says
// it is refreshing; no new request is made meanwhile. The owner does the work:
//
//     connect(area, &PullRefreshArea::refreshRequested, this, [this] { reload(); });
//     // in reload(): area->setRefreshing(true); co_await …; area->setRefreshing(false);
class PullRefreshArea : public QScrollArea {
    Q_OBJECT
public:
    explicit PullRefreshArea(QWidget* parent = nullptr);

    void setRefreshing(bool refreshing);
    bool isRefreshing() const { return m_refreshing; }

    // The indicator, for tests and screenshots.
    QWidget* indicator() const;

Q_SIGNALS:
    void refreshRequested();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestRefresh();
    void showPull();
    void placeIndicator();

    PullGesture m_gesture;
    PullIndicator* m_indicator;
    QTimer* m_pause;
    bool m_refreshing = false;
};

}  // namespace veyra
