/*
 * Draws one ticket message as a row holding an avatar, a speech bubble and an optional time line.
 * Staff and user messages are mirrored by side and coloured differently. BubbleSurface paints the
 * bubble shape behind a word-wrapped TextLabel. resizeEvent fixes the text width from the row
 * width and the message's own longest line. Colours are restyled whenever the palette changes.
 */
#include "pages/tickets/ticket_bubble.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/tickets/ticket_format.h"

namespace veyra {

namespace {

// Also used by resizeEvent to subtract the avatar's width from the row.
constexpr int kTicketBubbleAvatarSize = 32;
constexpr int kRadius = 12;
constexpr int kSharpRadius = 4;
// A bubble may take at most 70 % of the space left beside the avatar.
constexpr double kMaxBubbleShare = 0.7;

// A rounded rectangle with one sharper bottom corner, on the speaker's side.
QPainterPath bubbleShape(const QRectF& r, bool sharpLeft) {
    // Only the bottom corner on the speaker's side gets the 4 px radius; the other three corners
    // use 12 px.
    const qreal bl = sharpLeft ? kSharpRadius : kRadius;
    const qreal br = sharpLeft ? kRadius : kSharpRadius;
    QPainterPath path;
    path.moveTo(r.left() + kRadius, r.top());
    path.lineTo(r.right() - kRadius, r.top());
    // Each corner is a quadratic curve with the rectangle's corner as control point, which gives a
    // rounded corner of the given radius.
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + kRadius));
    path.lineTo(r.right(), r.bottom() - br);
    path.quadTo(r.bottomRight(), QPointF(r.right() - br, r.bottom()));
    path.lineTo(r.left() + bl, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - bl));
    path.lineTo(r.left(), r.top() + kRadius);
    path.quadTo(r.topLeft(), QPointF(r.left() + kRadius, r.top()));
    path.closeSubpath();
    return path;
}

class BubbleSurface : public QWidget {
public:
    // A staff bubble is sharp at the bottom left, because staff is passed as sharpLeft.
    BubbleSurface(bool staff, QWidget* parent) : QWidget(parent), m_staff(staff) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& s = Theme::colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(bubbleShape(QRectF(rect()), m_staff),
                         m_staff ? s.surfaceContainerHighest : s.primaryContainer);
    }

private:
    bool m_staff;
};

class Avatar : public QWidget {
public:
    Avatar(bool staff, QWidget* parent) : QWidget(parent), m_staff(staff) {
        setFixedSize(kTicketBubbleAvatarSize, kTicketBubbleAvatarSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& s = Theme::colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_staff ? s.secondaryContainer : s.primary);
        painter.drawEllipse(rect());
        const QColor ink = m_staff ? s.onSecondaryContainer : s.onPrimary;
        const QString name = m_staff ? QStringLiteral("headset") : QStringLiteral("person");
        const int icon = 18;
        // The 18 px icon is centred in the 32 px circle, at an offset of (32 − 18) / 2 = 7 px.
        painter.drawPixmap((width() - icon) / 2, (height() - icon) / 2,
                           Icons::pixmap(name, ink, icon, devicePixelRatioF()));
    }

private:
    bool m_staff;
};

}  // namespace

TicketBubble::TicketBubble(TicketMessage message, QWidget* parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_bubble(new BubbleSurface(m_message.isAdmin(), this))
    , m_text(new TextLabel(m_message.content(), m_bubble))
    , m_time(new TextLabel(messageTimeText(m_message.createdAt()), this))
    , m_avatar(new Avatar(m_message.isAdmin(), this)) {
    const bool staff = m_message.isAdmin();
    setObjectName(staff ? QStringLiteral("staffBubble") : QStringLiteral("userBubble"));
    m_text->setWordWrap(true);
    m_text->setFont(Theme::font(14));
    // The text can be selected with the mouse but not edited or focused by keyboard.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setAccessibleName(m_message.content());
    auto* inside = new QVBoxLayout(m_bubble);
    inside->setContentsMargins(12, 9, 12, 9);
    inside->addWidget(m_text);
    m_time->setFont(Theme::font(11));
    // Hidden when messageTimeText yields nothing, so an untimed message leaves no gap under the
    // bubble.
    m_time->setVisible(!timeText().isEmpty());

    const Qt::Alignment side = staff ? Qt::AlignLeft : Qt::AlignRight;
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(m_bubble, 0, side);
    column->addWidget(m_time, 0, side);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (staff) {
        row->addWidget(m_avatar, 0, Qt::AlignTop);
        row->addLayout(column, 1);
    } else {
        row->addLayout(column, 1);
        row->addWidget(m_avatar, 0, Qt::AlignTop);
    }
    refreshColors();
}

QString TicketBubble::timeText() const {
    return m_time->text();
}

void TicketBubble::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bubble takes at most this share of the row; a short message keeps its own width.
    const int widest =
        qMax(80, int((width() - kTicketBubbleAvatarSize - 8) * kMaxBubbleShare) - 24);
    int natural = 0;
    const QFontMetrics metrics(m_text->font());
    // Each line is measured unwrapped; the widest sets the natural width.
    for (const QString& line : m_message.content().split(u'\n')) {
        natural = qMax(natural, metrics.horizontalAdvance(line));
    }
    // The 4 px slack keeps the widest line from wrapping at its exact width. A short message keeps
    // its natural width; a long one wraps at the cap.
    m_text->setFixedWidth(qMin(natural + 4, widest));
}

void TicketBubble::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void TicketBubble::refreshColors() {
    const ColorScheme& s = Theme::colors();
    const QColor ink = m_message.isAdmin() ? s.onSurface : s.onPrimaryContainer;
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ink)));
    m_time->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
}

}  // namespace veyra
