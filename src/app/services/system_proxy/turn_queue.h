#pragma once

#include <QCoroTask>
#include <QObject>

namespace veyra {

// Runs awaited operations one after another in the order they were asked for, so that a clear
// started without waiting can never interleave its commands with the next apply.
class TurnQueue : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Completes when every turn taken before this one has been finished.
    QCoro::Task<> takeTurn();
    void finishTurn();

Q_SIGNALS:
    void turnFinished();

private:
    quint64 m_nextTicket = 0;
    quint64 m_serving = 0;
};

}  // namespace veyra
