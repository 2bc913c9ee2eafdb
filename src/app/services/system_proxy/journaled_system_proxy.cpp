#include "services/system_proxy/journaled_system_proxy.h"

#include "services/system_proxy/system_proxy_backends.h"

namespace veyra {

JournaledSystemProxy::JournaledSystemProxy(QString backendName,
                                           std::unique_ptr<SystemProxy> backend,
                                           CrashJournal journal)
    : m_backendName(std::move(backendName))
    , m_backend(std::move(backend))
    , m_journal(std::move(journal)) {}

std::unique_ptr<JournaledSystemProxy> JournaledSystemProxy::forSystem(
    ProcessLauncher& launcher, const ProxyToolEnvironment& environment, QString journalDirectory) {
    SystemProxyBackend chosen = SystemProxyBackends::choose(launcher, environment);
    return std::make_unique<JournaledSystemProxy>(std::move(chosen.name), std::move(chosen.proxy),
                                                  CrashJournal(std::move(journalDirectory)));
}

QCoro::Task<void> JournaledSystemProxy::apply(QString host, int port) {
    co_await m_turns.takeTurn();
    // Recorded first: if the app dies half-way, the next start still knows what to undo.
    if (!m_backendName.isEmpty()) {
        m_journal.recordProxy(m_backendName, host, port);
    }
    co_await m_backend->apply(std::move(host), port);
    m_turns.finishTurn();
}

QCoro::Task<void> JournaledSystemProxy::clear() {
    co_await m_turns.takeTurn();
    co_await m_backend->clear();
    if (!m_backendName.isEmpty()) {
        m_journal.clearProxy();
    }
    m_turns.finishTurn();
}

}  // namespace veyra
