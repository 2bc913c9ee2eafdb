#include "services/system_proxy/stale_engine.h"

#include <QCoreApplication>
#include <QCoroTimer>

#include <csignal>

namespace veyra {

namespace {

constexpr std::chrono::milliseconds kEndWait{3000};
constexpr std::chrono::milliseconds kPollInterval{100};

bool isPlausibleOtherPid(qint64 pid) {
    // kill() treats 0 and negative numbers as process groups; 1 is init. Never go near those,
    // nor this process.
    return pid > 1 && pid != QCoreApplication::applicationPid();
}

}  // namespace

bool StaleEngine::stillRuns(const ProcessIdentity& recorded) {
    if (!isPlausibleOtherPid(recorded.pid) || recorded.executable.isEmpty()) {
        return false;
    }
    return ProcessIdentity::of(recorded.pid) == recorded;
}

QCoro::Task<bool> StaleEngine::end(ProcessIdentity recorded) {
    if (!stillRuns(recorded)) {
        co_return false;
    }
    ::kill(static_cast<pid_t>(recorded.pid), SIGTERM);
    for (auto waited = std::chrono::milliseconds(0); waited < kEndWait; waited += kPollInterval) {
        co_await QCoro::sleepFor(kPollInterval);
        if (!stillRuns(recorded)) {
            co_return true;
        }
    }
    // Checked again right before: the pid may have been handed on while we waited.
    if (stillRuns(recorded)) {
        ::kill(static_cast<pid_t>(recorded.pid), SIGKILL);
    }
    co_return true;
}

}  // namespace veyra
