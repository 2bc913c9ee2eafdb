/*
 * Creates one toast and runs its life. show parents the toast to the anchor's top-level window,
 * hands it to that window's ToastStack for placement and fades its opacity effect in. The
 * single-shot timer, the action button and outside callers all end in dismiss, which starts the
 * fade-out. The fade's finished signal fires after both fade-in and fade-out; only when
 * m_dismissing is set does it emit dismissed and schedule deletion. The stack sees the deletion
 * through its own destroyed connection and closes the gap.
 */
#include "components/toast.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>

#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast_stack.h"

namespace veyra {

namespace {
constexpr int kFadeMs = 180;
// Margin kept around the body for the painted shadow; both the layout margins and the body
// rectangle in paintEvent are inset by it.
constexpr int kShadow = 6;

QColor backgroundFor(ToastKind kind, const ColorScheme& s) {
    return kind == ToastKind::error ? s.error : s.inverseSurface;
}

QColor textFor(ToastKind kind, const ColorScheme& s) {
    return kind == ToastKind::error ? s.onError : s.onInverseSurface;
}
}  // namespace

Toast* Toast::show(QWidget* anchor, const QString& message, ToastOptions options) {
    QWidget* window = anchor->window();
    // Parented to the top-level window, so it floats over that window's contents and is deleted
    // with it.
    auto* toast = new Toast(window, message, std::move(options));
    // The stack places the toast before it is shown, so it never appears at a default position
    // first.
    ToastStack::of(window)->add(toast);
    // Qualified because the static Toast::show hides QWidget::show.
    toast->QWidget::show();
    toast->fadeTo(1.0, kFadeMs);
    return toast;
}

Toast* Toast::showError(QWidget* anchor, const QString& message, int durationMs) {
    ToastOptions options;
    options.kind = ToastKind::error;
    options.durationMs = durationMs;
    return show(anchor, message, std::move(options));
}

QList<Toast*> Toast::shownIn(QWidget* anchor) {
    return ToastStack::of(anchor->window())->toasts();
}

Toast::Toast(QWidget* window, const QString& message, ToastOptions options)
    : QWidget(window)
    , m_kind(options.kind)
    , m_action(std::move(options.action))
    , m_label(new TextLabel(message, this))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QPropertyAnimation(m_opacity, "opacity", this))
    , m_timer(new QTimer(this)) {
    const ColorScheme& s = Theme::colors();
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Starts fully transparent; show then fades it from 0 to 1.
    m_opacity->setOpacity(0.0);
    setGraphicsEffect(m_opacity);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kShadow + 16, kShadow + 12, kShadow + 8, kShadow + 12);
    row->setSpacing(12);
    m_label->setWordWrap(true);
    m_label->setFont(Theme::font(14));
    // The label colour comes from the scheme active when the toast is built.
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(textFor(m_kind, s))));
    m_label->setMinimumWidth(160);
    row->addWidget(m_label, 1);
    if (!options.actionText.isEmpty()) {
        m_actionButton = new QToolButton(this);
        m_actionButton->setObjectName(QStringLiteral("toastAction"));
        m_actionButton->setText(options.actionText);
        m_actionButton->setCursor(Qt::PointingHandCursor);
        m_actionButton->setFont(Theme::font(14, QFont::DemiBold));
        const QColor actionColor = m_kind == ToastKind::error ? s.onError : s.inversePrimary;
        m_actionButton->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; background: transparent; border: none; "
                           "padding: 6px 10px; border-radius: 8px; } "
                           "QToolButton:hover { background: rgba(255, 255, 255, 30); }")
                .arg(cssColor(actionColor)));
        row->addWidget(m_actionButton);
        // The action runs only if one was given, and the toast is dismissed either way.
        connect(m_actionButton, &QToolButton::clicked, this, [this] {
            if (m_action) {
                m_action();
            }
            dismiss();
        });
    }
    m_timer->setSingleShot(true);
    // kUntilDismissed (-1) is stored as 0, so durationMs() never reports a negative value, and the
    // timer is simply not started. Any other negative value, such as -5, is also stored as 0 but
    // is started, so that toast dismisses itself at once.
    m_timer->setInterval(qMax(0, options.durationMs));
    connect(m_timer, &QTimer::timeout, this, &Toast::dismiss);
    if (options.durationMs != ToastOptions::kUntilDismissed) {
        m_timer->start();
    }
    // This fires after the fade-in as well, and there m_dismissing is false, so nothing happens.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (m_dismissing) {
            Q_EMIT dismissed();
            deleteLater();
        }
    });
}

QString Toast::message() const {
    return m_label->text();
}

int Toast::durationMs() const {
    return m_timer->interval();
}

void Toast::dismiss() {
    // A second call, for example from the timer and the button together, is ignored, so the
    // fade-out starts only once.
    if (m_dismissing) {
        return;
    }
    m_dismissing = true;
    m_timer->stop();
    fadeTo(0.0, kFadeMs);
}

QSize Toast::sizeHint() const {
    const QMargins margins = layout()->contentsMargins();
    // Width for the message on one line: its text advance plus both layout margins, shadow
    // included, plus 2 px of slack. A 200 px message with margins of 22 and 14 gives 238.
    int width = QFontMetrics(m_label->font()).horizontalAdvance(m_label->text()) + margins.left() +
                margins.right() + 2;
    if (m_actionButton) {
        width += layout()->spacing() + m_actionButton->sizeHint().width();
    }
    return {width, QWidget::sizeHint().height()};
}

void Toast::fadeTo(qreal opacity, int durationMs) {
    m_fade->stop();
    // Starting from the current opacity means a dismiss during the fade-in fades out from where it
    // is, without a jump.
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(opacity);
    m_fade->setDuration(durationMs);
    m_fade->start();
}

void Toast::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The body is inset by kShadow at the sides and shifted up 2 px (4 px at the top, 8 px at the
    // bottom), leaving more room below for a shadow that falls downward.
    const QRectF body = QRectF(rect()).adjusted(kShadow, kShadow - 2, -kShadow, -kShadow - 2);
    // A soft shadow from a few widening translucent outlines.
    for (int i = kShadow; i > 0; --i) {
        QPainterPath halo;
        // Each ring grows by i on every side and moves down 2 px. The six fills of alpha 6 overlap
        // most near the body, so the shadow is darkest there.
        halo.addRoundedRect(body.adjusted(-i, -i + 2, i, i + 2), 12 + i, 12 + i);
        painter.fillPath(halo, QColor(0, 0, 0, 6));
    }
    QPainterPath shape;
    shape.addRoundedRect(body, 12, 12);
    painter.fillPath(shape, backgroundFor(m_kind, s));
}

}  // namespace veyra
