/*
 * Carries quit signals over a socket pair. A C signal handler writes each signal's number as one
 * byte to the write end, and a QSocketNotifier on the read end drains those bytes on the event
 * loop, emitting quitRequested once per byte. The descriptors and the saved earlier actions are
 * file-scope globals shared by the handler and the object. The constructor installs everything
 * only while no write end is open. restoreHandlers puts the saved actions back before it closes
 * both ends, so the handler cannot write to a closed descriptor.
 */
#include "platform/system/unix_quit_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>

namespace veyra {
namespace {

constexpr std::array<int, 3> kQuitSignals{SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read on the event loop. -1 while no instance is active.
int g_writeEnd = -1;
int g_readEnd = -1;
std::array<struct sigaction, kQuitSignals.size()> g_previousActions{};

extern "C" void writeSignalNumber(int signalNumber) {
    // Only async-signal-safe calls here.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    // errno is restored so the interrupted code never sees a value changed by write().
    errno = savedErrno;
}

}  // namespace

UnixQuitSignals::UnixQuitSignals(QObject* parent) : QObject(parent) {
    if (g_writeEnd != -1) {
        return;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        return;
    }
    // Close-on-exec keeps child processes from inheriting the ends. Non-blocking lets the handler
    // drop a byte when the buffer is full instead of blocking, and ends the read loop once the
    // pipe is drained.
    for (const int end : ends) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    g_writeEnd = ends[0];
    g_readEnd = ends[1];

    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixQuitSignals::readPendingSignals);

    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
        ::sigaction(kQuitSignals[i], &action, &g_previousActions[i]);
    }
    m_active = true;
}

UnixQuitSignals::~UnixQuitSignals() {
    if (m_active) {
        restoreHandlers();
    }
}

void UnixQuitSignals::restoreHandlers() {
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
        ::sigaction(kQuitSignals[i], &g_previousActions[i], nullptr);
    }
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_writeEnd);
    ::close(g_readEnd);
    g_writeEnd = -1;
    g_readEnd = -1;
    m_active = false;
}

void UnixQuitSignals::readPendingSignals() {
    unsigned char byte = 0;
    // This reads until read() fails with nothing left, so several signals that arrive before the
    // loop runs are each delivered.
    while (::read(g_readEnd, &byte, 1) == 1) {
        Q_EMIT quitRequested(byte);
    }
}

}  // namespace veyra
