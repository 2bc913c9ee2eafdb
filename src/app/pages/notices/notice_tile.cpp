/*
 * A clickable row for one notice, showing a category chip, its age, a two-line title and an
 * optional two-line preview, with its own painted unread tint, focus wash and red dot. Read state
 * drives two animated levels, m_dotOpacity and m_readLevel. setRead animates both from their
 * current values; paintEvent uses them for the dot and the tint, and refreshColors uses
 * m_readLevel to fade the text.
 */
#include "pages/notices/notice_tile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/notices/notice_category_chip.h"
#include "pages/notices/notice_presentation.h"
#include "pages/shell/clamped_label.h"

namespace veyra {

namespace {
constexpr int kNoticeTileDotSize = 7;
constexpr int kDotLeft = 14;
constexpr int kTextLeft = 32;
constexpr int kDotFadeMs = 300;
constexpr int kReadFadeMs = 200;
constexpr qreal kUnreadTint = 0.04;
const QColor kDotColor(0xFFE53935);

QVariantAnimation* fade(QWidget* owner, int ms, qreal* target) {
    // Each step writes the animated value through target and repaints the owner. The targets are
    // the owner's own members, and the animation is the owner's child, so neither outlives the
    // other.
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(ms);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [owner, target](const QVariant& value) {
                         *target = value.toReal();
                         owner->update();
                     });
    return animation;
}
}  // namespace

// Both levels start at their final values, so a tile built as already read shows no animation.
NoticeTile::NoticeTile(const TgNotice& notice, bool read, QWidget* parent)
    : QAbstractButton(parent)
    , m_notice(notice)
    , m_read(read)
    , m_age(new TextLabel(notice.timeAgo()))
    , m_title(new ClampedLabel(2))
    , m_dotOpacity(read ? 0.0 : 1.0)
    , m_readLevel(read ? 1.0 : 0.0) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kTextLeft, 12, 16, 12);
    column->setSpacing(5);
    auto* meta = new QHBoxLayout();
    meta->setSpacing(8);
    meta->addWidget(new NoticeCategoryChip(notice.category(), this));
    m_age->setFont(Theme::font(12));
    meta->addWidget(m_age);
    meta->addStretch(1);
    column->addLayout(meta);
    m_title->setFont(Theme::font(14, QFont::DemiBold));
    m_title->setText(noticeTileTitle(notice));
    column->addWidget(m_title);
    if (!notice.preview().isEmpty()) {
        m_preview = new ClampedLabel(2, this);
        m_preview->setFont(Theme::font(13));
        m_preview->setText(notice.preview());
        column->addWidget(m_preview);
    }
    m_dotFade = fade(this, kDotFadeMs, &m_dotOpacity);
    m_readFade = fade(this, kReadFadeMs, &m_readLevel);
    // Only the read fade also recolours the labels; the dot fade just repaints.
    connect(m_readFade, &QVariantAnimation::valueChanged, this, [this] { refreshColors(); });
    setAccessibleName(m_title->text());
    setAccessibleDescription(m_read ? QStringLiteral("已读") : QStringLiteral("未读"));
    refreshColors();
}

void NoticeTile::setRead(bool read) {
    if (read == m_read) {
        return;
    }
    m_read = read;
    setAccessibleDescription(m_read ? QStringLiteral("已读") : QStringLiteral("未读"));
    // Each animation starts from its current value, not from 0 or 1, so toggling mid-fade reverses
    // smoothly. Marking read fades the dot to 0 and the read level to 1; marking unread does the
    // opposite.
    const qreal end = read ? 1.0 : 0.0;
    m_dotFade->stop();
    m_dotFade->setStartValue(m_dotOpacity);
    m_dotFade->setEndValue(1.0 - end);
    m_dotFade->start();
    m_readFade->stop();
    m_readFade->setStartValue(m_readLevel);
    m_readFade->setEndValue(end);
    m_readFade->start();
}

QString NoticeTile::titleText() const {
    return m_title->text();
}

QString NoticeTile::previewText() const {
    return m_preview ? m_preview->text() : QString();
}

void NoticeTile::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = s.primary;
    // The tint alpha is 0.04 × (1 − readLevel): 0.04 when unread, 0.02 halfway through the fade,
    // and 0 when read, in which case the fill is skipped.
    tint.setAlphaF(float(kUnreadTint * (1.0 - m_readLevel)));
    if (tint.alpha() > 0) {
        painter.fillRect(rect(), tint);
    }
    if (hasFocus()) {
        QColor focus = s.primary;
        focus.setAlphaF(0.08f);
        painter.fillRect(rect(), focus);
    }
    if (m_dotOpacity > 0.0) {
        QColor dot = kDotColor;
        dot.setAlphaF(float(m_dotOpacity));
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        const int top =
            m_title->geometry().top() - m_age->height() / 2 - kNoticeTileDotSize / 2 + 2;
        painter.drawEllipse(QRect(kDotLeft, qMax(14, top), kNoticeTileDotSize, kNoticeTileDotSize));
    }
}

void NoticeTile::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // A palette or style change can mean a new theme, so the label colours are taken from Theme
    // again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        refreshColors();
    }
}

void NoticeTile::refreshColors() {
    const ColorScheme& s = Theme::colors();
    // Read notices recede to half strength.
    const qreal strength = 1.0 - 0.5 * m_readLevel;
    auto faded = [strength](QColor color) {
        color.setAlphaF(float(color.alphaF() * strength));
        return color;
    };
    m_title->setColor(faded(s.onSurface));
    if (m_preview) {
        m_preview->setColor(faded(s.onSurfaceVariant));
    }
    // The age label is a TextLabel coloured through its stylesheet, while the two clamped labels
    // take a colour directly.
    m_age->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(faded(s.onSurfaceVariant))));
}

}  // namespace veyra
