#pragma once

#include <QObject>
#include <QString>

#include <chrono>

class QTimer;

namespace veyra {

// The wait before another verification code may be asked for: counts down one step per tick
// (a second) and stops at zero. It belongs to its screen and ends with it.
class CodeCountdown : public QObject {
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;

    explicit CodeCountdown(QObject* parent = nullptr);

    void start(int seconds = kSeconds);
    void stop();
    int remaining() const { return m_remaining; }
    bool isRunning() const { return m_remaining > 0; }
    // One second unless a test wants the minute to pass faster.
    void setTickInterval(std::chrono::milliseconds interval);

    // "获取验证码" when nothing is left to wait, else the seconds and "s" ("59s").
    static QString buttonText(int remaining);

Q_SIGNALS:
    void changed(int remaining);

private:
    void tick();

    QTimer* m_timer;
    int m_remaining = 0;
};

}  // namespace veyra
