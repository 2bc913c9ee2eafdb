#include "services/system_proxy/journaled_system_proxy.h"

#include "services/system_proxy/proxy_command.h"
#include "services/system_proxy/system_proxy_backends.h"

#include <QDebug>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

JournaledSystemProxy::JournaledSystemProxy(QString backendName,
                                           std::unique_ptr<RestorableSystemProxy> backend,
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
    const TurnQueue::Turn turn = co_await m_turns.takeTurn();
    try {
        // Only the settings from before the first apply are the user's; later ones are ours.
        if (!m_applied) {
            m_previousSettings = co_await m_backend->readSettings(host, port);
            m_applied = true;
        }
        // Recorded first: if the app dies half-way, the next start still knows what to undo.
        if (!m_backendName.isEmpty()) {
            m_journal.recordProxy(m_backendName, host, port, m_previousSettings);
        }
        co_await m_backend->apply(std::move(host), port);
    } catch (const std::exception& error) {
        // Backends log their own failures; this keeps the promise that apply never throws.
        qWarning().noquote() << u"[tunnel] system proxy set failed: "_s % describeFailure(error);
    }
}

QCoro::Task<void> JournaledSystemProxy::clear() {
    const TurnQueue::Turn turn = co_await m_turns.takeTurn();
    if (!m_applied) {
        co_return;
    }
    try {
        if (m_previousSettings) {
            co_await m_backend->restore(*m_previousSettings);
        } else {
            co_await m_backend->clear();
        }
        m_applied = false;
        m_previousSettings.reset();
        if (!m_backendName.isEmpty()) {
            m_journal.clearProxy();
        }
    } catch (const std::exception& error) {
        // Still recorded as ours: a later clear, or the next start, tries again.
        qWarning().noquote() << u"[tunnel] system proxy clear failed: "_s % describeFailure(error);
    }
}

}  // namespace veyra
