#pragma once

#include "platform/file_dialogs.h"

#include <QList>
#include <QQueue>

namespace veyra {

// File dialogs answered from a queue the test fills. Every request is recorded; a request
// with no answer queued is answered as cancelled.
class ScriptedFileDialogs : public FileDialogs {
public:
    struct Request {
        enum class Kind { Open, Save };
        Kind kind = Kind::Open;
        QString title;
        QString suggestedName;  // save dialogs only
        QStringList filters;
    };

    QCoro::Task<std::optional<QString>> openFile(QString title, QStringList filters) override;
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                 QStringList filters) override;

    // The answer to the next dialog: a path, or nothing for "cancelled".
    void enqueueAnswer(std::optional<QString> path) { m_answers.enqueue(std::move(path)); }
    const QList<Request>& requests() const { return m_requests; }
    qsizetype pendingAnswers() const { return m_answers.size(); }

private:
    std::optional<QString> nextAnswer();

    QQueue<std::optional<QString>> m_answers;
    QList<Request> m_requests;
};

}  // namespace veyra
