/*
 * Lays a snapshot over a host widget and fades it from full opacity to none over the given time.
 * The constructor sizes it to the host, filters the host's events to follow resizes, and lets a
 * QVariantAnimation drive m_opacity, repainting on each value. The animation's finished signal
 * deletes the overlay through deleteLater.
 */
#include "pages/root/cross_fade_overlay.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace veyra {

CrossFadeOverlay* CrossFadeOverlay::start(QWidget* host, QPixmap before, int durationMs) {
    return new CrossFadeOverlay(host, std::move(before), durationMs);
}

CrossFadeOverlay::CrossFadeOverlay(QWidget* host, QPixmap before, int durationMs)
    : QWidget(host), m_before(std::move(before)), m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("crossFadeOverlay"));
    // Clicks go straight to the live widget underneath while the picture fades.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(host->rect());
    host->installEventFilter(this);

    m_animation->setStartValue(1.0);
    m_animation->setEndValue(0.0);
    m_animation->setDuration(durationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toReal();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
    // Raised so it paints above the siblings already inside the host.
    raise();
    show();
    m_animation->start();
}

void CrossFadeOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_before);
}

bool CrossFadeOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Stays over the whole host if it is resized mid-fade.
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // Always false, so the host still gets every event, the resize included.
    return false;
}

}  // namespace veyra
