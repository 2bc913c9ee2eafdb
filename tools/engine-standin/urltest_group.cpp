/*
 * Decides the chosen member of an automatic-selection group. The constructor looks up each
 * member's server, port and whether it is direct. start dials every member at once. Each attempt
 * ends through record, and record walks the members in list order to pick the first accepted one
 * that has no pending member before it.
 */
#include "urltest_group.h"

#include <QTcpSocket>
#include <QTimer>

namespace standin {

namespace {

constexpr int kTryTimeoutMs = 2000;

}  // namespace

UrlTestGroup::UrlTestGroup(const OutboundSettings& group, const EngineSettings& settings,
                           QObject* parent)
    : QObject(parent), m_tag(group.tag), m_members(group.members) {
    // A member tag with no matching outbound keeps an empty server and port 0, so its attempt
    // fails at once.
    for (const QString& memberTag : group.members) {
        Member member;
        member.tag = memberTag;
        if (const OutboundSettings* outbound = settings.outbound(memberTag)) {
            member.server = outbound->server;
            member.port = outbound->serverPort;
            member.dialsDirectly = outbound->type == QLatin1String("direct");
        }
        m_tries.append(member);
    }
}

// Direct members and members without a server record their result before this returns.
void UrlTestGroup::start() {
    for (int i = 0; i < m_tries.size(); ++i) {
        tryMember(i);
    }
}

void UrlTestGroup::tryMember(int index) {
    const Member& member = m_tries.at(index);
    if (member.dialsDirectly) {
        // A direct member is accepted without dialling.
        record(index, Result::Accepted);
        return;
    }
    if (member.server.isEmpty() || member.port == 0) {
        record(index, Result::Failed);
        return;
    }
    auto* socket = new QTcpSocket(this);
    // The timer is a child of the socket and is deleted with it.
    auto* timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    const auto finish = [this, socket, index](Result result) {
        // Only the first of connected, error or timeout counts; a later event, including one
        // caused by abort, leaves the result alone.
        if (m_tries.at(index).result == Result::Pending) {
            record(index, result);
        }
        socket->abort();
        socket->deleteLater();
    };
    connect(socket, &QTcpSocket::connected, this, [finish] { finish(Result::Accepted); });
    connect(socket, &QTcpSocket::errorOccurred, this, [finish] { finish(Result::Failed); });
    connect(timeout, &QTimer::timeout, this, [finish] { finish(Result::Failed); });
    timeout->start(kTryTimeoutMs);
    socket->connectToHost(member.server, member.port);
}

void UrlTestGroup::record(int index, Result result) {
    m_tries[index].result = result;
    // Example: members a, b and c, and b answers first. record stops at pending a and leaves m_now
    // unchanged. When a fails, the loop skips it, reaches b and chooses b.
    for (const Member& member : std::as_const(m_tries)) {
        if (member.result == Result::Pending) {
            return;
        }
        if (member.result == Result::Accepted) {
            m_now = member.tag;
            return;
        }
    }
}

}  // namespace standin
