/*
 * Draws the floating bottom navigation bar and its tab buttons. FrostedNavBar lays out one NavPill
 * per tab with equal stretch and forwards each pill's click as tabSelected with that pill's index.
 * On every paint it blurs the backdrop source's pixels under its body, then lays a translucent
 * tint and a border over them, inside a margin that holds a layered shadow. Each NavPill keeps two
 * progress values in 0..1, each driven by its own eased animation: highlight for the rounded
 * background, and emphasis for the icon cross-fade, tint and label weight. Placement comes from
 * navBarBodyRect; setBodyGeometry adds the shadow margin and bodyRect removes it again.
 */
#include "pages/shell/frosted_nav_bar.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "components/icons.h"
#include "components/theme.h"
#include "pages/shell/backdrop_blur.h"

namespace veyra {

namespace {

constexpr int kBarHeight = 64;
constexpr int kSideGap = 16;
constexpr int kMinBottomGap = 16;
constexpr int kInsetExtra = 8;
constexpr int kBarRadius = 24;
constexpr qreal kBlurSigma = 28;
constexpr int kHighlightMs = 260;
constexpr int kEmphasisMs = 200;
constexpr int kPillInset = 6;
constexpr int kFrostedNavBarIconSize = 22;

// Blends every channel linearly, alpha included: t = 0 gives a, t = 1 gives b and t = 0.5 the
// midpoint. Callers pass progress values in 0..1.
QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Creates an eased animation parented to owner, so Qt deletes it with owner. Each tick writes the
// value into *target and repaints owner, so target must live as long as owner, which holds for the
// member fields NavPill passes.
QVariantAnimation* progressAnimation(QWidget* owner, int durationMs, qreal* target) {
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [owner, target](const QVariant& value) {
                         *target = value.toReal();
                         owner->update();
                     });
    return animation;
}

// Stopping first and starting from the value now shown lets a reversal continue smoothly: a
// highlight at 0.4 when the pill is deselected runs from 0.4 back to 0.
void animateTo(QVariantAnimation* animation, qreal from, qreal to) {
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}

}  // namespace

// The gap below the body is the larger of 16 and the inset plus 8, and the width never goes
// negative. Example: an 800x600 shell with inset 0 gives a gap of max(16, 8) = 16 and a body of
// (16, 520, 768, 64); inset 20 gives a gap of 28 and a top of 508.
QRect navBarBodyRect(QSize shellSize, int bottomInset) {
    const int bottomGap = std::max(kMinBottomGap, bottomInset + kInsetExtra);
    return {kSideGap, shellSize.height() - bottomGap - kBarHeight,
            std::max(0, shellSize.width() - 2 * kSideGap), kBarHeight};
}

// Both animations write straight into m_highlight and m_emphasis. Those are declared before the
// animation pointers, so they are already initialised when these initialisers run.
NavPill::NavPill(NavMeta meta, QWidget* parent)
    : QAbstractButton(parent)
    , m_meta(std::move(meta))
    , m_highlightAnimation(progressAnimation(this, kHighlightMs, &m_highlight))
    , m_emphasisAnimation(progressAnimation(this, kEmphasisMs, &m_emphasis)) {
    setText(m_meta.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(m_meta.label);
}

void NavPill::setSelected(bool selected, bool animated) {
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    const qreal target = selected ? 1.0 : 0.0;
    if (!animated) {
        // Both animations are stopped first so that one still running cannot overwrite the snapped
        // value on its next tick.
        m_highlightAnimation->stop();
        m_emphasisAnimation->stop();
        m_highlight = target;
        m_emphasis = target;
        update();
        return;
    }
    // The two run for different durations (260 and 200 ms), so the emphasis settles before the
    // highlight finishes growing.
    animateTo(m_highlightAnimation, m_highlight, target);
    animateTo(m_emphasisAnimation, m_emphasis, target);
}

bool NavPill::isAnimating() const {
    return m_highlightAnimation->state() == QAbstractAnimation::Running ||
           m_emphasisAnimation->state() == QAbstractAnimation::Running;
}

QSize NavPill::sizeHint() const {
    return {96, kBarHeight};
}

void NavPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The key joins both progress values, rounded to four decimals, with the label. Every visible
    // step of an animation therefore gives m_cache a new key, while a settled pill keeps the same
    // one.
    const QString key = QString::number(m_highlight, 'f', 4) + u'|' +
                        QString::number(m_emphasis, 'f', 4) + u'|' + m_meta.label;
    m_cache.paint(painter, *this, key, [this](QPainter& cached) { drawContent(cached); });
}

void NavPill::drawContent(QPainter& painter) const {
    const ColorScheme& s = Theme::colors();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // At zero nothing is drawn. Otherwise the pill's box, inset 6 px on each side, is narrowed to
    // 60% plus 40% of its width times progress, and the fill's alpha is scaled by progress (times
    // 0.9 in dark schemes). Example: a 96x64 pill gives an 84x52 box, and progress 0.5 gives a
    // 67.2-wide highlight centred in it.
    if (m_highlight > 0.0) {
        // The highlight grows out from the middle while it fades in.
        const QRectF full =
            QRectF(rect()).adjusted(kPillInset, kPillInset, -kPillInset, -kPillInset);
        const qreal width = full.width() * (0.6 + 0.4 * m_highlight);
        const QRectF highlight(full.center().x() - width / 2, full.top(), width, full.height());
        QColor fill = s.secondaryContainer;
        fill.setAlphaF(float(fill.alphaF() * m_highlight * (s.dark ? 0.9 : 1.0)));
        QPainterPath path;
        path.addRoundedRect(highlight, 18, 18);
        painter.fillPath(path, fill);
    }

    const QColor idle = s.onSurfaceVariant;
    const QColor active = s.dark ? s.onSurface : s.onSecondaryContainer;
    const QColor tint = mix(idle, active, m_emphasis);
    // The weight switches at the midpoint of emphasis rather than blending, so the label turns
    // semibold half-way through the cross-fade.
    const QFont labelFont = Theme::font(12, m_emphasis >= 0.5 ? QFont::DemiBold : QFont::Normal);
    const QFontMetrics metrics(labelFont);
    // The icon, a 3 px gap and one line of text are centred vertically as a block. With a 16 px
    // font height the block is 41 high and starts at (64 - 41) / 2 = 11 in a 64-high pill.
    const int contentHeight = kFrostedNavBarIconSize + 3 + metrics.height();
    const int top = (height() - contentHeight) / 2;
    const QRect iconRect((width() - kFrostedNavBarIconSize) / 2, top, kFrostedNavBarIconSize,
                         kFrostedNavBarIconSize);
    const qreal ratio = devicePixelRatioF();
    // The outlined icon fades out as the filled one fades in.
    if (m_emphasis < 1.0) {
        // The opacities 1 - emphasis and emphasis sum to one: at emphasis 0.3 the outlined icon
        // shows at 0.7 and the filled one at 0.3. At either end only one pixmap is drawn.
        painter.setOpacity(1.0 - m_emphasis);
        painter.drawPixmap(iconRect,
                           Icons::pixmap(m_meta.icon, tint, kFrostedNavBarIconSize, ratio));
    }
    if (m_emphasis > 0.0) {
        painter.setOpacity(m_emphasis);
        painter.drawPixmap(iconRect,
                           Icons::pixmap(m_meta.selectedIcon, tint, kFrostedNavBarIconSize, ratio));
    }
    painter.setOpacity(1.0);
    painter.setFont(labelFont);
    painter.setPen(tint);
    // QRect::bottom() is one less than top plus height, so bottom + 4 leaves the same 3 px gap
    // that contentHeight counted.
    painter.drawText(QRect(0, iconRect.bottom() + 4, width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, m_meta.label);
}

// Every pill is a child of the bar and sits in m_pills in tab order. The click lambda captures i,
// so the signal carries the tab's position.
FrostedNavBar::FrostedNavBar(const QList<NavMeta>& tabs, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    // The layout sits inside the shadow margin, with 4 px more at each side, so the pills cover
    // the body and not the shadow.
    row->setContentsMargins(kShadowMargin + 4, kShadowMargin, kShadowMargin + 4, kShadowMargin);
    row->setSpacing(0);
    for (int i = 0; i < tabs.size(); ++i) {
        auto* pill = new NavPill(tabs[i], this);
        // Equal stretch: the pills share the width.
        row->addWidget(pill, 1);
        m_pills.append(pill);
        connect(pill, &NavPill::clicked, this, [this, i] { Q_EMIT tabSelected(i); });
    }
}

void FrostedNavBar::setBackdropSource(QWidget* source) {
    m_source = source;
    update();
}

void FrostedNavBar::setCurrentIndex(int index) {
    if (index == m_currentIndex) {
        return;
    }
    // The first call, from -1, snaps every pill to its state, and later calls animate. An index
    // that matches no pill deselects them all.
    const bool first = m_currentIndex < 0;
    m_currentIndex = index;
    for (int i = 0; i < m_pills.size(); ++i) {
        m_pills[i]->setSelected(i == index, !first);
    }
    update();
}

void FrostedNavBar::setBodyGeometry(const QRect& body) {
    // Inverse of bodyRect: a body of (16, 520, 768, 64) with the 14 px margin gives a widget of
    // (2, 506, 796, 92), and bodyRect then returns (14, 14, 768, 64) in widget coordinates.
    setGeometry(body.adjusted(-kShadowMargin, -kShadowMargin, kShadowMargin, kShadowMargin));
}

QRect FrostedNavBar::bodyRect() const {
    return rect().adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
}

void FrostedNavBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void FrostedNavBar::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Paint order matters: shadow first, then the blurred backdrop clipped to the body, then the
    // translucent tint and the 1 px border on top.
    const QRectF body = QRectF(bodyRect());
    paintShadow(painter, body);
    paintBackdrop(painter, body);

    QPainterPath shape;
    shape.addRoundedRect(body, kBarRadius, kBarRadius);
    painter.fillPath(
        shape, s.dark ? QColor(0, 0, 0, int(0.54 * 255)) : QColor(255, 255, 255, int(0.72 * 255)));
    QColor border = s.dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 20);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

void FrostedNavBar::paintShadow(QPainter& painter, const QRectF& body) const {
    // Layers of faint outlines that widen and fade: a soft shadow, a little below the bar.
    const int alpha = Theme::colors().dark ? 10 : 5;
    // With kShadowMargin 14 this draws six layers, i = 12, 10, ..., 2, each shifted 3 px down with
    // its radius grown by i. Where they overlap the alpha builds up, so the shadow darkens toward
    // the body.
    for (int i = kShadowMargin - 2; i > 0; i -= 2) {
        QPainterPath halo;
        halo.addRoundedRect(body.adjusted(-i, -i + 3, i, i + 3), kBarRadius + i, kBarRadius + i);
        painter.fillPath(halo, QColor(0, 0, 0, alpha));
    }
}

void FrostedNavBar::paintBackdrop(QPainter& painter, const QRectF& body) {
    // Something beneath the bar (or the bar itself) changed: blur what is there now, in this same
    // frame, so that the change costs one repaint and not a second one for the new backdrop.
    renderBackdrop();
    // m_backdrop stays null until a render succeeds, and until then the bar shows only its tint.
    if (m_backdrop.isNull()) {
        return;
    }
    painter.save();
    QPainterPath shape;
    shape.addRoundedRect(body, kBarRadius, kBarRadius);
    painter.setClipPath(shape);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(body, m_backdrop);
    painter.restore();
}

void FrostedNavBar::renderBackdrop() {
    // Without a live source or while hidden, the previous image is kept as it is. The QPointer
    // becomes null if the source is destroyed.
    if (!m_source || !isVisible()) {
        return;
    }
    const QRect body = bodyRect();
    // The body's top-left is mapped from bar to parent coordinates, then into the source's.
    // QWidget::mapFrom needs the parent to be an ancestor of the source, which holds for a
    // sibling.
    const QRect area(m_source->mapFrom(parentWidget(), mapToParent(body.topLeft())), body.size());
    m_backdrop = blurredBackdrop(m_source, area, Theme::colors().surface, kBlurSigma);
    // Counts successful renders: one per paint while a source is set and the bar is visible.
    ++m_backdropRenders;
}

}  // namespace veyra
