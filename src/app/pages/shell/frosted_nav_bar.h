#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "components/paint_cache.h"

class QPainter;
class QVariantAnimation;

namespace veyra {

// One tab's label and its icon names: outlined while unselected, filled while selected.
struct NavMeta {
    QString label;
    QString icon;
    QString selectedIcon;
};

// Where the floating bar's body sits in a shell of `shellSize`: 64 high, 16 in from the sides,
// and above the bottom by the larger of 16 and the bottom system inset plus 8.
QRect navBarBodyRect(QSize shellSize, int bottomInset);

// One tab button of the bar. The whole area takes clicks; selecting it grows a rounded
// highlight (260 ms) and cross-fades to the filled icon and the semibold label (200 ms).
class NavPill : public QAbstractButton {
    Q_OBJECT
public:
    NavPill(NavMeta meta, QWidget* parent = nullptr);

    const NavMeta& meta() const { return m_meta; }
    bool isSelected() const { return m_selected; }
    // Without animation the pill takes its new look at once (the first selection).
    void setSelected(bool selected, bool animated = true);
    // 0 (no highlight) to 1 (full highlight); runs while the selection animates.
    qreal highlightProgress() const { return m_highlight; }
    bool isAnimating() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawContent(QPainter& painter) const;

    NavMeta m_meta;
    bool m_selected = false;
    qreal m_highlight = 0.0;
    qreal m_emphasis = 0.0;  // icon and label: 0 outlined/regular, 1 filled/semibold
    QVariantAnimation* m_highlightAnimation;
    QVariantAnimation* m_emphasisAnimation;
    PaintCache m_cache;
};

// The floating navigation bar: translucent over a blur of the pages beneath it, with a thin
// border and a soft shadow. It draws nothing on its own between changes: it repaints only when
// something beneath it repaints (the window paints overlapping widgets together) or its
// selection changes.
class FrostedNavBar : public QWidget {
    Q_OBJECT
public:
    // Room around the body for the shadow; the widget is this much larger on every side.
    static constexpr int kShadowMargin = 14;

    FrostedNavBar(const QList<NavMeta>& tabs, QWidget* parent = nullptr);

    // The widget whose pixels are blurred behind the bar; it must be a sibling under the bar.
    void setBackdropSource(QWidget* source);
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    // Places the bar's body at `body` (parent coordinates); the widget adds the shadow margin.
    void setBodyGeometry(const QRect& body);
    QList<NavPill*> pills() const { return m_pills; }
    // How many times the frosted background has been rendered (to check it stays idle).
    int backdropRenders() const { return m_backdropRenders; }

Q_SIGNALS:
    // A pill was clicked; the owner decides and calls setCurrentIndex.
    void tabSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect bodyRect() const;
    void paintShadow(QPainter& painter, const QRectF& body) const;
    void paintBackdrop(QPainter& painter, const QRectF& body);
    void renderBackdrop();

    QList<NavPill*> m_pills;
    QPointer<QWidget> m_source;
    int m_currentIndex = -1;
    int m_backdropRenders = 0;
    // The blurred pixels beneath, rendered as the bar paints.
    QImage m_backdrop;
};

}  // namespace veyra
