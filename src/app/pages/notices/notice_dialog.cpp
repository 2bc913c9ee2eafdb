/*
 * Builds the announcement card that floats over a dimmed window, and the coroutine that shows it
 * and waits for it to go. NoticeDialogSurface paints the card. NoticeDialog fills that surface
 * with a header row, a divider, an optional scrollable content label and the acknowledge button,
 * and sizes the card from the header's and the content's height for the card's width. Both buttons
 * lead to one dismiss path that starts closing and then emits dismissed. showNoticeDialog creates
 * the dialog and ties its life to context. It captures the backdrop before opening, forwards
 * dismissed to onDismiss and stays suspended until the dialog object is destroyed.
 */
#include "pages/notices/notice_dialog.h"

#include "components/button.h"
#include "components/icons.h"
#include "components/tag.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/notices/notice_html.h"
#include "pages/shell/backdrop_blur.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace veyra {

namespace {

constexpr int kNoticeDialogMaxWidth = 520;
constexpr int kMaxHeight = 640;
constexpr int kNoticeDialogSideMargin = 28;
constexpr int kNoticeDialogVerticalMargin = 52;
constexpr int kNoticeDialogCornerRadius = 24;
constexpr int kNoticeDialogPadding = 22;
constexpr int kSpacing = 14;
constexpr int kButtonHeight = 46;
constexpr qreal kBackdropSigma = 24;
// Margin kept free on every side of the surface for the shadow halo. Panel geometry includes it,
// and the drawn card body and the blurred area exclude it.
constexpr int kShadowReach = 6;

// Completes an awaiting coroutine once the watched dialog is gone, however it went.
class DialogGoneSignal : public QObject {
    Q_OBJECT
public:
    explicit DialogGoneSignal(QObject* dialog) {
        // The connection is owned by this object, so it ends when the watcher is destroyed, even
        // if the dialog outlives it.
        connect(dialog, &QObject::destroyed, this, &DialogGoneSignal::gone);
    }
Q_SIGNALS:
    void gone();
};

}  // namespace

// The card: a blurred copy of what lies behind it under a translucent surface, a hairline
// border and a soft shadow.
class NoticeDialogSurface : public QWidget {
public:
    explicit NoticeDialogSurface(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setContentsMargins(kShadowReach, kShadowReach, kShadowReach, kShadowReach);
    }

    void setBackdrop(QImage backdrop) {
        m_backdrop = std::move(backdrop);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& s = Theme::colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF body =
            QRectF(rect()).adjusted(kShadowReach, kShadowReach, -kShadowReach, -kShadowReach);
        // Six translucent rounded rects, each one pixel wider than the last and shifted 3 px down,
        // overlap most near the card's edge. There the shadow is darkest: in the dark theme, six
        // layers of alpha 16 each, fading to a single layer at the outer ring.
        for (int i = kShadowReach; i > 0; --i) {
            QPainterPath halo;
            halo.addRoundedRect(body.adjusted(-i, -i + 3, i, i + 3), kNoticeDialogCornerRadius + i,
                                kNoticeDialogCornerRadius + i);
            painter.fillPath(halo, QColor(0, 0, 0, s.dark ? 16 : 8));
        }
        QPainterPath shape;
        shape.addRoundedRect(body, kNoticeDialogCornerRadius, kNoticeDialogCornerRadius);
        painter.save();
        // The clip keeps the backdrop and the surface fill inside the rounded corners. It is
        // restored before the border is drawn, so the outer half of the hairline stroke is not cut
        // off.
        painter.setClipPath(shape);
        if (!m_backdrop.isNull()) {
            painter.drawImage(body, m_backdrop);
        }
        QColor surface = s.surface;
        // The surface is only 90 % (dark) or 95 % (light) opaque, so a faint trace of the blurred
        // backdrop shows through it.
        surface.setAlphaF(s.dark ? 0.90f : 0.95f);
        painter.fillPath(shape, surface);
        painter.restore();
        painter.setPen(QPen(s.outlineVariant, 0.5));
        painter.drawPath(shape);
    }

private:
    QImage m_backdrop;
};

// The surface is created with anchor as its parent and passed to ModalOverlay as the panel, which
// is why panel() can be cast back to NoticeDialogSurface for m_surface.
NoticeDialog::NoticeDialog(QWidget* anchor, const Notice& notice)
    : ModalOverlay(anchor, new NoticeDialogSurface(anchor))
    , m_surface(static_cast<NoticeDialogSurface*>(panel()))
    , m_header(new QWidget(m_surface))
    , m_title(new TextLabel(notice.title(), m_header))
    , m_closeButton(new QToolButton(m_header))
    , m_acknowledgeButton(
          new Button(QStringLiteral("我知道了"), ButtonVariant::filled, m_surface)) {
    const ColorScheme& s = Theme::colors();
    setDismissible(false);
    setBarrierColor(QColor(0, 0, 0, 115));  // black at 45 %

    auto* badge = new Tag(QStringLiteral("公告"), TagTone::primary, m_header);
    m_title->setFont(Theme::font(18, QFont::Bold));
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_closeButton->setIcon(Icons::icon(QStringLiteral("close"), s.onSurfaceVariant));
    m_closeButton->setIconSize(QSize(20, 20));
    m_closeButton->setToolTip(QStringLiteral("关闭"));
    m_closeButton->setAccessibleName(QStringLiteral("关闭"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_header->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(10);
    headerRow->addWidget(badge, 0, Qt::AlignVCenter);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_closeButton, 0, Qt::AlignTop);

    auto* divider = new QFrame(m_surface);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(s.outlineVariant)));

    auto* column = new QVBoxLayout(m_surface);
    column->setContentsMargins(kNoticeDialogPadding, kNoticeDialogPadding, kNoticeDialogPadding,
                               kNoticeDialogPadding);
    column->setSpacing(kSpacing);
    column->addWidget(m_header);
    column->addWidget(divider);

    // Content is optional. When cleaning leaves nothing, no scroll area is built and m_content
    // stays null, which contentText and preferredHeight check for. The stretch then keeps the
    // button at the bottom of the card.
    const QString cleaned = stripNoticeHtml(notice.content());
    if (!cleaned.isEmpty()) {
        // The label is created without a parent; setWidget below makes the scroll area its owner.
        m_content = new TextLabel(cleaned);
        m_content->setWordWrap(true);
        m_content->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
        m_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_content->setFont(Theme::font(14));
        m_content->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                     .arg(cssColor(s.onSurfaceVariant)));
        m_scroll = new QScrollArea(m_surface);
        m_scroll->setWidget(m_content);
        // With a resizable widget, the label takes the viewport's width, so word wrap works
        // against that width. The horizontal bar is always off, so long lines wrap instead of
        // scrolling sideways.
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        m_scroll->viewport()->setAutoFillBackground(false);
        column->addWidget(m_scroll, 1);
    } else {
        column->addStretch(1);
    }

    m_acknowledgeButton->setFixedHeight(kButtonHeight);
    m_acknowledgeButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_acknowledgeButton);

    // Both buttons go through dismiss, whose isClosing guard makes a second click during the
    // closing animation do nothing.
    connect(m_closeButton, &QToolButton::clicked, this, &NoticeDialog::dismiss);
    connect(m_acknowledgeButton, &Button::clicked, this, &NoticeDialog::dismiss);
}

QString NoticeDialog::title() const {
    return m_title->text();
}

QString NoticeDialog::contentText() const {
    return m_content ? m_content->text() : QString();
}

// The overlay first takes the parent's full rect, because panelGeometry reads this widget's width
// and height; without this, the card rect would come from a stale size. The shadow margins are
// then removed, so only the area under the visible card body is blurred.
void NoticeDialog::captureBackdrop() {
    QWidget* window = parentWidget();
    setGeometry(window->rect());
    const QRect card =
        panelGeometry(1.0).adjusted(kShadowReach, kShadowReach, -kShadowReach, -kShadowReach);
    m_surface->setBackdrop(blurredBackdrop(window, card, Theme::colors().surface, kBackdropSigma));
}

void NoticeDialog::dismiss() {
    if (isClosing()) {
        return;
    }
    // Closing starts before the signal, so anything connected to dismissed runs while the card is
    // already closing.
    closeWithResult(0);
    Q_EMIT dismissed();
}

int NoticeDialog::preferredHeight(int width) const {
    // Worked example: for a panel width of 532, inner = 532 − 12 − 44 = 476, the width the header
    // and the content label get inside the shadow margins and padding. The fixed part is 12 + 44 +
    // 14 + 1 + 14 + 46 = 131, plus the header's height: the divider is the 1, with a spacing on
    // each side of it. Content adds its wrapped height plus one more spacing, so a 26 px header
    // and 200 px of text give 371.
    const int inner = width - 2 * kShadowReach - 2 * kNoticeDialogPadding;
    const QLayout* header = m_header->layout();
    // The wrapping title label lets the header layout report a height for width. Otherwise the
    // header's size hint is used.
    const int headerHeight =
        header->hasHeightForWidth() ? header->heightForWidth(inner) : header->sizeHint().height();
    int height = 2 * kShadowReach + 2 * kNoticeDialogPadding + headerHeight + kSpacing + 1 +
                 kSpacing + kButtonHeight;
    if (m_content) {
        height += m_content->heightForWidth(inner) + kSpacing;
    }
    return height;
}

QRect NoticeDialog::panelGeometry(qreal progress) const {
    // Example: in a 1000×800 window, width = min(520, 944) + 12 = 532, and roomy = min(640, 696) =
    // 640. The card is therefore at most 652 tall including the shadow, and the scroll area takes
    // up any content that does not fit. In a 400 px wide window, width = 344 + 12 = 356.
    const int width = std::min(kNoticeDialogMaxWidth, this->width() - 2 * kNoticeDialogSideMargin) +
                      2 * kShadowReach;
    const int roomy = std::min(kMaxHeight, this->height() - 2 * kNoticeDialogVerticalMargin);
    const int height = std::min(preferredHeight(width), roomy + 2 * kShadowReach);
    // It rises a little while it fades in with the barrier.
    const int lift = int((1.0 - progress) * 16);
    // At progress 0 the card sits 16 px below centre, and at progress 1 it is exactly centred.
    return {(this->width() - width) / 2, (this->height() - height) / 2 + lift, width, height};
}

QCoro::Task<> showNoticeDialog(QWidget* context, Notice notice, std::function<void()> onDismiss) {
    if (context == nullptr) {
        co_return;
    }
    // The QPointer lets the coroutine hold the dialog without owning it, since the dialog can be
    // deleted from elsewhere.
    QPointer<NoticeDialog> dialog = new NoticeDialog(context, notice);
    // The dialog sits in the window, not in context: it goes when context goes.
    QObject::connect(context, &QObject::destroyed, dialog.data(), &QObject::deleteLater);
    // The lambda's context object is the dialog, so the connection goes away with the dialog. An
    // empty onDismiss is skipped rather than called.
    QObject::connect(dialog.data(), &NoticeDialog::dismissed, dialog.data(),
                     [onDismiss = std::move(onDismiss)] {
                         if (onDismiss) {
                             onDismiss();
                         }
                     });
    // The watcher lives in the coroutine frame and is connected before open(), so the dialog's
    // destruction cannot happen unobserved before the await starts.
    DialogGoneSignal gone(dialog.data());
    dialog->captureBackdrop();
    dialog->open();
    // Suspends until the dialog object is destroyed, whether after a dismiss or because context
    // went. Only then does the returned task complete.
    co_await qCoro(&gone, &DialogGoneSignal::gone);
}

}  // namespace veyra

#include "notice_dialog.moc"
