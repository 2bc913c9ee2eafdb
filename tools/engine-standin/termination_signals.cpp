/*
 * Delivers SIGTERM and SIGINT to the Qt event loop through a socket pair, or ignores both signals.
 * The handler writes one byte to one end. A QSocketNotifier on the other end calls drain, which
 * reads the byte and emits requested. The pair is a file-scope global because a signal handler
 * cannot reach the object.
 */
#include "termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace standin {

namespace {

// Left at -1 when the constructor ignores signals or socketpair fails.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(bool ignore, QObject* parent) : QObject(parent) {
    if (ignore) {
        std::signal(SIGTERM, SIG_IGN);
        std::signal(SIGINT, SIG_IGN);
        return;
    }
    // If the pair cannot be made, no handler is installed and both signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (m_notifier) {
        // Restores the default actions only when this object installed its handler.
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
    }
}

void TerminationSignals::drain() {
    char byte = 0;
    // Reads one byte per activation; bytes from repeated signals keep the notifier active until
    // each is read.
    [[maybe_unused]] const ssize_t count = ::read(g_signalPipe[1], &byte, 1);
    emit requested();
}

}  // namespace standin
