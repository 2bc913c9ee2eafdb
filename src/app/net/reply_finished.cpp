/*
 * Resumes a coroutine from the reply's own finished signal through a one-shot connection.
 */
#include "net/reply_finished.h"

namespace veyra {

void ReplyFinished::await_suspend(std::coroutine_handle<> waiter) {
    QObject::connect(
        m_reply.data(), &QNetworkReply::finished, m_reply.data(), [waiter] { waiter.resume(); },
        Qt::SingleShotConnection);
}

}  // namespace veyra
