/*
 * Implements three custom-painted controls: an animated Switch, a SwitchRow that lays out icon,
 * title, subtitle and switch, and a RadioRow. Switch keeps a 0..1 position. On each toggle a 150
 * ms animation moves it toward the checked end, and paintEvent reads it to place, size and colour
 * the thumb. SwitchRow re-emits its switch's toggled signal and turns a click anywhere on the row
 * into a toggle. RadioRow paints its own mark and text and relies on auto-exclusive buttons for
 * grouping.
 */
#include "components/switch_row.h"

#include <QEvent>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"

namespace veyra {

Switch::Switch(QWidget* parent) : QAbstractButton(parent), m_slide(new QVariantAnimation(this)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_slide->setDuration(150);
    m_slide->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_position = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        // Restarting from the current position lets a toggle in mid-slide reverse smoothly from
        // where the thumb is.
        m_slide->stop();
        m_slide->setStartValue(m_position);
        m_slide->setEndValue(checked ? 1.0 : 0.0);
        if (isVisible()) {
            m_slide->start();
        } else {
            // Hidden switches jump straight to the end, since no frames would be seen.
            m_position = checked ? 1.0 : 0.0;
        }
    });
}

QSize Switch::sizeHint() const {
    return {52, 32};
}

void Switch::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, track.height() / 2, track.height() / 2);
    // A disabled switch is drawn at 0.38 opacity.
    painter.setOpacity(isEnabled() ? 1.0 : 0.38);
    // Colours flip at the halfway point of the slide, not when it ends.
    const bool on = m_position > 0.5;
    painter.fillPath(trackPath, on ? s.primary : s.surfaceContainerHighest);
    if (!on) {
        painter.setPen(QPen(s.outline, 2));
        painter.drawPath(trackPath);
    }
    // The thumb grows from 16 when off to 24 when on; halfway it is 20.
    const qreal diameter = 16 + 8 * m_position;
    // At the 52×32 size hint the track is 50×30, so travel is 20 and the thumb centre moves from x
    // 16 to x 36.
    const qreal travel = track.width() - track.height();
    const QPointF centre(track.left() + track.height() / 2 + travel * m_position,
                         track.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? s.onPrimary : s.outline);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

SwitchRow::SwitchRow(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_title(new TextLabel(title, this))
    , m_switch(new Switch(this)) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(14);
    m_icon->setFixedSize(22, 22);
    m_icon->hide();
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    m_title->setFont(Theme::font(15));
    texts->addWidget(m_title);
    // The subtitle label exists only for non-empty text; otherwise m_subtitle stays null, which
    // refreshColors checks.
    if (!subtitle.isEmpty()) {
        m_subtitle = new TextLabel(subtitle, this);
        m_subtitle->setFont(Theme::font(12));
        m_subtitle->setWordWrap(true);
        texts->addWidget(m_subtitle);
    }
    row->addWidget(m_icon);
    row->addLayout(texts, 1);
    row->addWidget(m_switch);
    // The row re-emits the switch's toggled.
    connect(m_switch, &Switch::toggled, this, &SwitchRow::toggled);
    refreshColors();
}

void SwitchRow::setIconName(const QString& iconName) {
    m_iconName = iconName;
    // An empty name hides the icon; its old pixmap is left in place but not shown.
    m_icon->setVisible(!iconName.isEmpty());
    refreshColors();
}

void SwitchRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Theme changes arrive as palette changes, so the label colours and icon are rebuilt.
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void SwitchRow::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    if (m_subtitle) {
        m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    }
    if (!m_iconName.isEmpty()) {
        m_icon->setPixmap(Icons::pixmap(m_iconName, s.onSurfaceVariant, 22, devicePixelRatioF()));
    }
}

bool SwitchRow::isChecked() const {
    return m_switch->isChecked();
}

void SwitchRow::setCheckedSilently(bool checked) {
    // This blocks only the row's signals. The inner switch still emits toggled, so its slide still
    // runs, but the row's toggled is not emitted.
    const QSignalBlocker blocker(this);
    m_switch->setChecked(checked);
}

void SwitchRow::mouseReleaseEvent(QMouseEvent* event) {
    // A toggle needs a left-button release inside the row while enabled, so dragging off the row
    // before releasing cancels it.
    if (event->button() == Qt::LeftButton && isEnabled() &&
        rect().contains(event->position().toPoint())) {
        m_switch->toggle();
    }
    QWidget::mouseReleaseEvent(event);
}

RadioRow::RadioRow(const QString& title, const QString& subtitle, QWidget* parent)
    : QAbstractButton(parent), m_subtitle(subtitle) {
    setText(title);
    setCheckable(true);
    // Checking one row unchecks its siblings with the same parent.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    // WA_Hover makes hover changes repaint, which the underMouse highlight in paintEvent needs.
    setAttribute(Qt::WA_Hover);
    setFont(Theme::font(15));
}

QSize RadioRow::sizeHint() const {
    const QFontMetrics metrics(font());
    // Width is the title's advance plus 80 for the mark and padding; height is 64 with a subtitle,
    // else 52.
    return {metrics.horizontalAdvance(text()) + 80, m_subtitle.isEmpty() ? 52 : 64};
}

void RadioRow::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isChecked()) {
        QPainterPath highlight;
        highlight.addRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 12, 12);
        QColor veil = s.primary;
        // Checked rows get a stronger tint than hovered ones.
        veil.setAlphaF(isChecked() ? 0.08f : 0.05f);
        painter.fillPath(highlight, veil);
    }
    // The mark is centred at x 28: an outer ring of radius 9, plus a dot of radius 5 when checked.
    const QPointF mark(28, height() / 2.0);
    painter.setPen(QPen(isChecked() ? s.primary : s.onSurfaceVariant, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(mark, 9, 9);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(s.primary);
        painter.drawEllipse(mark, 5, 5);
    }
    // Text starts at x 52, right of the mark, and leaves 16 pixels at the right edge.
    const QRect textArea(52, 0, width() - 68, height());
    painter.setFont(font());
    painter.setPen(s.onSurface);
    if (m_subtitle.isEmpty()) {
        painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, text());
        return;
    }
    painter.drawText(textArea.adjusted(0, 0, 0, -height() / 2 + 2), Qt::AlignBottom | Qt::AlignLeft,
                     text());
    painter.setFont(Theme::font(12));
    painter.setPen(s.onSurfaceVariant);
    painter.drawText(textArea.adjusted(0, height() / 2 + 2, 0, 0), Qt::AlignTop | Qt::AlignLeft,
                     m_subtitle);
}

}  // namespace veyra
