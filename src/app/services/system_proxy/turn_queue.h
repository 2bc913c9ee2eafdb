#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

namespace veyra {

// Runs awaited operations one after another in the order they were asked for, so that a clear
// started without waiting can never interleave its commands with the next apply.
class TurnQueue : public QObject {
    Q_OBJECT
public:
    // The right to run. The next turn starts when it is destroyed, however its holder ends
    // (returned, thrown or abandoned), so one failed operation cannot stall all later ones.
    class Turn {
    public:
        Turn() = default;
        explicit Turn(TurnQueue* queue) : m_queue(queue) {}
        Turn(Turn&& other) noexcept : m_queue(std::exchange(other.m_queue, nullptr)) {}
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() { release(); }

    private:
        void release();

        QPointer<TurnQueue> m_queue;
    };

    using QObject::QObject;

    // Completes when every turn taken before this one has been released.
    QCoro::Task<Turn> takeTurn();

Q_SIGNALS:
    void turnFinished();

private:
    void finishTurn();

    quint64 m_nextTicket = 0;
    quint64 m_serving = 0;
};

}  // namespace veyra
