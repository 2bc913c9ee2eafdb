/*
 * Both dialogs record their request and then answer from the queue. The queue is shared, so
 * answers are consumed in call order regardless of dialog kind.
 */
#include "platform/memory/scripted_file_dialogs.h"

namespace veyra {

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::openFile(QString title,
                                                                  QStringList filters) {
    // Open requests carry an empty suggested name.
    m_requests.append(Request{Request::Kind::Open, title, QString(), filters});
    co_return nextAnswer();
}

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::saveFile(QString title,
                                                                  QString suggestedName,
                                                                  QStringList filters) {
    m_requests.append(Request{Request::Kind::Save, title, suggestedName, filters});
    co_return nextAnswer();
}

std::optional<QString> ScriptedFileDialogs::nextAnswer() {
    // An empty queue answers as cancelled. A queued nullopt also means cancelled, so the two
    // differ only in pendingAnswers().
    if (m_answers.isEmpty()) {
        return std::nullopt;
    }
    return m_answers.dequeue();
}

}  // namespace veyra
