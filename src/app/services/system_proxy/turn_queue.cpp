/*
 * Hands out turns in ticket order. takeTurn() draws the next ticket and waits on turnFinished
 * until the serving counter reaches it. Releasing a turn advances the counter and wakes every
 * waiter to check again.
 */
#include "services/system_proxy/turn_queue.h"

#include <QCoroSignal>

namespace veyra {

TurnQueue::Turn& TurnQueue::Turn::operator=(Turn&& other) noexcept {
    if (this != &other) {
        release();
        m_queue = std::exchange(other.m_queue, nullptr);
    }
    return *this;
}

void TurnQueue::Turn::release() {
    if (TurnQueue* queue = std::exchange(m_queue, nullptr)) {
        queue->finishTurn();
    }
}

QCoro::Task<TurnQueue::Turn> TurnQueue::takeTurn() {
    const quint64 ticket = m_nextTicket++;
    while (m_serving != ticket) {
        co_await qCoro(this, &TurnQueue::turnFinished);
    }
    co_return Turn(this);
}

void TurnQueue::finishTurn() {
    ++m_serving;
    Q_EMIT turnFinished();
}

}  // namespace veyra
