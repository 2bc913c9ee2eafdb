#pragma once

#include <QNetworkReply>
#include <QPointer>

#include <coroutine>

namespace veyra {

// co_await ReplyFinished(reply): resumes inside the reply's finished() signal itself, so a
// reply aborted while its manager is being destroyed is still read before the manager deletes
// it.
class ReplyFinished {
public:
    explicit ReplyFinished(QNetworkReply* reply) : m_reply(reply) {}

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiter);
    void await_resume() const noexcept {}

private:
    QPointer<QNetworkReply> m_reply;
};

}  // namespace veyra
