#include "services/system_proxy/turn_queue.h"

#include <QCoroSignal>

namespace veyra {

QCoro::Task<> TurnQueue::takeTurn() {
    const quint64 ticket = m_nextTicket++;
    while (m_serving != ticket) {
        co_await qCoro(this, &TurnQueue::turnFinished);
    }
}

void TurnQueue::finishTurn() {
    ++m_serving;
    Q_EMIT turnFinished();
}

}  // namespace veyra
