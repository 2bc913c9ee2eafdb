/*
 * Draws a community link as a pressable row: a tinted badge, the title, an optional subtitle and
 * an open mark. CommunityBadge starts with the style's icon or glyph and, for an image style,
 * swaps in the picture fetched by loadImage, which may finish after the badge is gone.
 * CommunityRow lays the parts out, lets clicks pass through them to itself, paints a veil for
 * hover, press or focus, and recolours its labels and mark when the palette changes.
 */
#include "pages/community/community_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "net/http_client.h"

namespace veyra {

namespace {

constexpr int kBadgeSize = 40;
constexpr int kFaceSize = 20;
// An icon is small; a larger answer is not one.
constexpr qint64 kMaxIconBytes = 512 * 1024;

// Near-black brand colours vanish on a dark surface; there they take the text colour.
QColor inkFor(const QColor& brand) {
    const ColorScheme& s = Theme::colors();
    // lightness runs from 0 to 255; a brand colour of lightness 26 on a dark scheme becomes
    // onSurface, while on a light scheme the brand colour is always kept.
    return s.dark && brand.lightness() < 60 ? s.onSurface : brand;
}

}  // namespace

CommunityBadge::CommunityBadge(CommunityIconStyle style, QWidget* parent)
    : QWidget(parent), m_style(std::move(style)) {
    setFixedSize(kBadgeSize, kBadgeSize);
    // Clicks go through the badge to the row beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString CommunityBadge::shownFace() const {
    if (!m_image.isNull()) {
        return QStringLiteral("image");
    }
    if (m_style.kind == CommunityIconStyle::Kind::glyph) {
        // Glyph before icon; a loaded image wins over both.
        return QStringLiteral("glyph:") + m_style.glyph;
    }
    return QStringLiteral("icon:") + m_style.iconName;
}

QCoro::Task<> CommunityBadge::loadImage(HttpClient& client) {
    // Only an image style with a valid address fetches anything; other badges keep their face and
    // never set m_loading.
    if (m_style.kind != CommunityIconStyle::Kind::image || !m_style.imageUrl.isValid()) {
        co_return;
    }
    const QPointer<CommunityBadge> self(this);
    HttpRequest request;
    request.url = m_style.imageUrl;
    request.responseType = ResponseType::Bytes;
    request.maxResponseBytes = kMaxIconBytes;
    m_loading = true;
    QImage image;
    // A thrown request failure leaves image null, as do bytes that decode to nothing, so the icon
    // face stays.
    try {
        const HttpResponse response = co_await client.send(std::move(request));
        image = decodeIconImage(response.bodyBytes);
    } catch (...) {
        // The link icon stays.
    }
    // The badge may be deleted while the request runs, for example when its sheet rebuilds; self
    // is checked before any member is touched.
    if (!self) {
        co_return;
    }
    m_loading = false;
    m_image = image;
    update();
}

QSize CommunityBadge::sizeHint() const {
    return {kBadgeSize, kBadgeSize};
}

void CommunityBadge::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QColor ink = inkFor(m_style.color);
    QColor tint = ink;
    // The square is the ink at 22% opacity on a dark scheme and 12% on a light one.
    tint.setAlphaF(s.dark ? 0.22f : 0.12f);
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(square, tint);
    // With the 40-unit badge and 20-unit face, this square starts at 10 on each axis.
    const QRect face((width() - kFaceSize) / 2, (height() - kFaceSize) / 2, kFaceSize, kFaceSize);
    if (!m_image.isNull()) {
        // Scaled in device pixels and drawn at logical size so it stays sharp: at ratio 2 a 64 by
        // 32 image becomes 40 by 20 pixels, drawn as 20 by 10 units centred on the face.
        const QImage scaled = m_image.scaled(face.size() * devicePixelRatioF(), Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation);
        const QSizeF shown = QSizeF(scaled.size()) / devicePixelRatioF();
        painter.drawImage(
            QRectF(QPointF(face.center()) - QPointF(shown.width(), shown.height()) / 2, shown),
            scaled);
        return;
    }
    if (m_style.kind == CommunityIconStyle::Kind::glyph) {
        painter.setPen(ink);
        painter.setFont(Theme::font(20, QFont::Bold));
        painter.drawText(rect(), Qt::AlignCenter, m_style.glyph);
        return;
    }
    // The named icon, which for an image style is the placeholder while loading or after a
    // failure.
    painter.drawPixmap(face, Icons::pixmap(m_style.iconName, ink, kFaceSize, devicePixelRatioF()));
}

CommunityRow::CommunityRow(CommunityLink link, QWidget* parent)
    : QAbstractButton(parent)
    , m_link(std::move(link))
    , m_badge(new CommunityBadge(communityIconStyle(m_link.icon()), this))
    , m_title(new TextLabel(m_link.title(), this))
    , m_open(new QLabel(this)) {
    setObjectName(QStringLiteral("communityRow"));
    // WA_Hover makes entering and leaving repaint the row, which the hover veil in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_link.title());
    setAccessibleDescription(m_link.subtitle());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_title->setFont(Theme::font(15, QFont::DemiBold));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(m_title);
    // Without a subtitle m_subtitle stays null, which refreshColors checks.
    if (!m_link.subtitle().isEmpty()) {
        m_subtitle = new TextLabel(m_link.subtitle(), this);
        m_subtitle->setFont(Theme::font(12));
        text->addWidget(m_subtitle);
    }
    // Runs after the badge, title, subtitle and mark exist: each passes mouse events through, so
    // the whole row acts as one button. A child added later would not get this.
    for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 10, 8, 10);
    row->setSpacing(14);
    row->addWidget(m_badge);
    row->addLayout(text, 1);
    row->addWidget(m_open);
    refreshColors();
}

QSize CommunityRow::sizeHint() const {
    // Sizes follow the layout, so a row with a subtitle is taller.
    return layout()->sizeHint();
}

QSize CommunityRow::minimumSizeHint() const {
    return layout()->minimumSize();
}

void CommunityRow::paintEvent(QPaintEvent*) {
    // At rest nothing is drawn and the sheet's background shows through.
    if (!underMouse() && !isDown() && !hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor veil = Theme::colors().onSurface;
    // A press shows the veil at 10%, hover or focus alone at 5%.
    veil.setAlphaF(isDown() ? 0.10f : 0.05f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, veil);
}

void CommunityRow::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void CommunityRow::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    if (m_subtitle) {
        m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    }
    // The mark is redrawn in the current colour and pixel ratio; the badge repaints and picks up
    // the new scheme through inkFor.
    m_open->setPixmap(
        Icons::pixmap(QStringLiteral("open_in_new"), s.onSurfaceVariant, 18, devicePixelRatioF()));
    m_badge->update();
}

}  // namespace veyra
