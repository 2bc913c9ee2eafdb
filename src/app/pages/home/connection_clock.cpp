/*
 * Counts connection time from one wall-clock reading plus a monotonic offset. start records the
 * gap between connectedAt and now together with a monotonic timestamp. elapsedSeconds and
 * msUntilNextSecond add the monotonic time that has passed since then, and stop clears both.
 */
#include "pages/home/connection_clock.h"

#include <algorithm>

namespace veyra {

qint64 ConnectionClock::initialSeconds(const QDateTime& connectedAt, const QDateTime& now) {
    return std::max<qint64>(0, connectedAt.msecsTo(now)) / 1000;
}

void ConnectionClock::start(const QDateTime& connectedAt, const QDateTime& now,
                            qint64 monotonicMs) {
    // A clock that is already running keeps its first reading, so repeated starts while connected
    // never reset the count.
    if (m_startMonotonicMs) {
        return;
    }
    m_initialMs = std::max<qint64>(0, connectedAt.msecsTo(now));
    m_startMonotonicMs = monotonicMs;
}

void ConnectionClock::stop() {
    m_startMonotonicMs.reset();
    m_initialMs = 0;
}

qint64 ConnectionClock::elapsedSeconds(qint64 monotonicMs) const {
    if (!m_startMonotonicMs) {
        return 0;
    }
    // For example, m_initialMs 90500 with 1200 ms passed gives 91700 ms, which is 91 seconds.
    return (m_initialMs + std::max<qint64>(0, monotonicMs - *m_startMonotonicMs)) / 1000;
}

int ConnectionClock::msUntilNextSecond(qint64 monotonicMs) const {
    if (!m_startMonotonicMs) {
        return 1000;
    }
    const qint64 elapsedMs = m_initialMs + std::max<qint64>(0, monotonicMs - *m_startMonotonicMs);
    // For the same 91700 ms this gives 300 ms until 92 seconds.
    return static_cast<int>(1000 - elapsedMs % 1000);
}

qint64 ConnectionClock::monotonicNowMs() {
    // The static timer starts on the first call, so returned values count from that moment, not
    // from process start.
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

}  // namespace veyra
