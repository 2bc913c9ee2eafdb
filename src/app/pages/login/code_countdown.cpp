/*
 * A one-second QTimer drives tick, which lowers m_remaining by one and emits changed. start emits
 * on every call, and stop emits only when it ends a count that was not yet at zero. Listeners
 * therefore see the start value and then each step down to zero. For example, start(2) emits 2,
 * then 1 and 0 on two ticks, and the timer stops at 0.
 */
#include "pages/login/code_countdown.h"

#include <QTimer>

namespace veyra {

CodeCountdown::CodeCountdown(QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
    m_timer->setInterval(std::chrono::seconds(1));
    connect(m_timer, &QTimer::timeout, this, &CodeCountdown::tick);
}

void CodeCountdown::start(int seconds) {
    // A negative count is clamped to 0; start(0) stops the timer but still emits changed(0).
    m_remaining = qMax(0, seconds);
    if (m_remaining > 0) {
        m_timer->start();
    } else {
        m_timer->stop();
    }
    Q_EMIT changed(m_remaining);
}

void CodeCountdown::stop() {
    m_timer->stop();
    // Stopping a countdown that is already at zero emits nothing.
    if (m_remaining != 0) {
        m_remaining = 0;
        Q_EMIT changed(m_remaining);
    }
}

void CodeCountdown::setTickInterval(std::chrono::milliseconds interval) {
    m_timer->setInterval(interval);
}

QString CodeCountdown::buttonText(int remaining) {
    return remaining > 0 ? QString::number(remaining) + u's' : QStringLiteral("获取验证码");
}

void CodeCountdown::tick() {
    // Guards a tick that arrives after the count has reached zero.
    if (m_remaining <= 0) {
        m_timer->stop();
        return;
    }
    --m_remaining;
    if (m_remaining == 0) {
        m_timer->stop();
    }
    Q_EMIT changed(m_remaining);
}

}  // namespace veyra
