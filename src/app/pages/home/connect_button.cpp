/*
 * Draws the home screen's round connect button and animates it between tunnel statuses.
 * connectButtonLook maps each status to a ConnectButtonLook. setStatus stores the target look,
 * keeps the look currently on screen in m_from and restarts m_blend, each frame of which triggers
 * a repaint. shownLook interpolates colours and sizes between m_from and m_look while the blend
 * runs, and paintEvent draws the halo, shadow, disc and focus ring, then either the spinner or the
 * power icon with its label. The spinner, label, glow and busy flag always come from the target
 * look, never from the blended one.
 */
#include "pages/home/connect_button.h"

#include <QPainter>
#include <QVariantAnimation>

#include "components/icons.h"
#include "components/paint_helpers.h"
#include "components/spinner.h"
#include "components/theme.h"

namespace veyra {

namespace {

constexpr int kSide = 190;
constexpr int kBlendMs = 600;
// The disc settles a little before the halo (500 of the halo's 600 ms).
constexpr qreal kDiscShare = 600.0 / 500.0;
constexpr int kConnectButtonIconSize = 44;

const QColor kGreenRing(0xFF16A34A);
const QColor kGreenFill(0xFFDCFCE7);
const QColor kGreenIcon(0xFF22C55E);
const QColor kAmberRing(0xFFD97706);
const QColor kAmberFill(0xFFFEF3C7);
const QColor kAmberIcon(0xFFF59E0B);
const QColor kGrey100(0xFFF5F5F5);
const QColor kGrey300(0xFFE0E0E0);
const QColor kGrey400(0xFFBDBDBD);
const QColor kGrey600(0xFF757575);

}  // namespace

ConnectButtonLook connectButtonLook(TunnelStatus status) {
    ConnectButtonLook look;
    // Connected and switching share the green look and differ only in busy and label. Error shares
    // the disconnected look.
    switch (status) {
        case TunnelStatus::connected:
        case TunnelStatus::switching:
            // The fields are, in order: ring, fill, icon, halo, haloDiameter, borderWidth, glow,
            // busy, spinnerColor, label.
            look = {kGreenRing,
                    kGreenFill,
                    kGreenIcon,
                    withAlpha(kGreenIcon, 0.08),
                    180,
                    3.5,
                    true,
                    status == TunnelStatus::switching,
                    kGreenIcon,
                    status == TunnelStatus::switching ? QStringLiteral("切换中…")
                                                      : QStringLiteral("断开连接")};
            break;
        case TunnelStatus::connecting:
            look = {kAmberRing, kAmberFill, kAmberIcon, withAlpha(kAmberIcon, 0.07), 172, 2.5,
                    true,       true,       kAmberIcon, QStringLiteral("连接中…")};
            break;
        case TunnelStatus::disconnecting:
            look = {kGrey300, kGrey100, kGrey400, Qt::transparent, 160,
                    2,        false,    true,     kGrey400,        QStringLiteral("断开中…")};
            break;
        case TunnelStatus::disconnected:
        case TunnelStatus::error:
            look = {kGrey300, kGrey100, kGrey400, Qt::transparent, 160,
                    2,        false,    false,    kGrey400,        QStringLiteral("点击连接")};
            break;
    }
    return look;
}

ConnectButton::ConnectButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_look(connectButtonLook(TunnelStatus::disconnected))
    , m_from(m_look)
    , m_blend(new QVariantAnimation(this))
    , m_spinner(new SpinnerAnimation(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kSide, kSide);
    setAccessibleName(m_look.label);
    m_blend->setStartValue(0.0);
    m_blend->setEndValue(1.0);
    m_blend->setDuration(kBlendMs);
    m_blend->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_blend, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ConnectButton::setStatus(TunnelStatus status) {
    // Setting the same status again neither restarts the blend nor changes anything else.
    if (status == m_status) {
        return;
    }
    // The look taken is the one on screen now, even mid-blend, so a status change that interrupts
    // a running blend continues from the current colours without a jump.
    m_from = shownLook();
    m_status = status;
    m_look = connectButtonLook(status);
    setAccessibleName(m_look.label);
    m_spinner->setRunning(m_look.busy);
    // Stopping first makes start() run from 0 again, even when a blend is already running.
    m_blend->stop();
    m_blend->start();
    update();
}

QSize ConnectButton::sizeHint() const {
    return {kSide, kSide};
}

ConnectButtonLook ConnectButton::shownLook() const {
    if (m_blend->state() != QAbstractAnimation::Running) {
        return m_look;
    }
    const qreal t = m_blend->currentValue().toReal();
    // The disc properties (ring, fill, icon and border width) use the sped-up value, while the
    // halo colour and diameter use t itself.
    const qreal disc = std::min(1.0, t * kDiscShare);
    ConnectButtonLook look = m_look;
    look.ring = blend(m_from.ring, m_look.ring, disc);
    look.fill = blend(m_from.fill, m_look.fill, disc);
    look.icon = blend(m_from.icon, m_look.icon, disc);
    look.borderWidth = m_from.borderWidth + (m_look.borderWidth - m_from.borderWidth) * disc;
    look.halo = blend(m_from.halo, m_look.halo, t);
    look.haloDiameter = m_from.haloDiameter + (m_look.haloDiameter - m_from.haloDiameter) * t;
    return look;
}

void ConnectButton::paintEvent(QPaintEvent*) {
    const ConnectButtonLook look = shownLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();

    painter.setPen(Qt::NoPen);
    // The halo is drawn only when it has some alpha. The idle looks use a transparent halo and so
    // draw none.
    if (look.halo.alpha() > 0) {
        painter.setBrush(look.halo);
        painter.drawEllipse(centre, look.haloDiameter / 2, look.haloDiameter / 2);
    }
    // A glow in the ring's colour, or a soft grey shadow when idle.
    const QColor glow = look.glow ? withAlpha(look.icon, 0.18) : QColor(0, 0, 0, 22);
    const qreal discRadius = kDiscDiameter / 2.0;
    // The shadow is 12 units wider than the disc. When there is no glow it is moved 3 units down
    // to read as a drop shadow. The full colour stop sits at 74/86, about 0.86, at the disc's
    // edge, and it fades to clear at the outer rim.
    QRadialGradient shadow(centre + QPointF(0, look.glow ? 0 : 3), discRadius + 12);
    shadow.setColorAt(discRadius / (discRadius + 12), glow);
    shadow.setColorAt(1.0, withAlpha(glow, 0));
    painter.setBrush(shadow);
    painter.drawEllipse(centre + QPointF(0, look.glow ? 0 : 3), discRadius + 12, discRadius + 12);

    painter.setBrush(look.fill);
    painter.setPen(QPen(look.ring, look.borderWidth));
    // Stroking is centred on the path, so the radius is pulled in by half the pen width to keep
    // the stroke's outer edge at 74. For example, a 3.5 border gives a radius of 72.25.
    const qreal inner = discRadius - look.borderWidth / 2;
    painter.drawEllipse(centre, inner, inner);

    // The dotted focus ring is drawn 4 units outside the disc, at radius 78.
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::colors().primary, 2, Qt::DotLine));
        painter.drawEllipse(centre, discRadius + 4, discRadius + 4);
    }

    // This uses m_look.busy rather than the blended look, so the spinner appears or vanishes at
    // once. It paints a 40-unit spinner in place of the icon and label, then returns.
    if (m_look.busy) {
        const QRectF spin(centre.x() - 20, centre.y() - 20, 40, 40);
        paintSpinner(painter, spin, m_look.spinnerColor, m_spinner->angle(), 3.5);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QPixmap icon =
        Icons::pixmap(QStringLiteral("power"), look.icon, kConnectButtonIconSize, ratio);
    // The 44-unit icon is centred horizontally and raised 12 units above the centre, which leaves
    // room for the label that starts 18 units below it.
    painter.drawPixmap(QPointF(centre.x() - kConnectButtonIconSize / 2.0,
                               centre.y() - kConnectButtonIconSize / 2.0 - 12),
                       icon);
    painter.setFont(Theme::font(14, QFont::DemiBold));
    // Only connected draws the label in green; every other status that reaches this point uses
    // grey.
    painter.setPen(m_status == TunnelStatus::connected ? kGreenRing : kGrey600);
    const QRectF text(centre.x() - discRadius, centre.y() + 18, 2 * discRadius, 24);
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, m_look.label);
}

}  // namespace veyra
