#pragma once

#include <QDateTime>
#include <QElapsedTimer>

#include <optional>

namespace veyra {

// How long the connection has lasted. The wall clock is read once, when the connection is first
// seen; from then on time is counted on the monotonic clock, so a system clock set back (or
// forward) while connected never shows a negative or jumping time.
class ConnectionClock {
public:
    // Seconds between connectedAt and now, never below zero.
    static qint64 initialSeconds(const QDateTime& connectedAt, const QDateTime& now);

    // Starts counting from connectedAt as seen now, unless already running.
    void start(const QDateTime& connectedAt, const QDateTime& now, qint64 monotonicMs);
    void stop();
    bool isRunning() const { return m_startMonotonicMs.has_value(); }
    // Whole seconds at the monotonic moment given; zero while stopped.
    qint64 elapsedSeconds(qint64 monotonicMs) const;
    // How long until the shown second changes, so a tick never lands just short of it.
    int msUntilNextSecond(qint64 monotonicMs) const;

    // The process's monotonic clock in milliseconds.
    static qint64 monotonicNowMs();

private:
    qint64 m_initialMs = 0;
    std::optional<qint64> m_startMonotonicMs;
};

}  // namespace veyra
