#pragma once

#include <QString>

#include <exception>

namespace veyra {

// The one exception type the app raises: it carries a message meant for the user (Chinese
// where a user will see it). Screens show message() as it stands.
class AppError : public std::exception {
public:
    explicit AppError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The message of a caught failure: an AppError's own text, another exception's what(), or
// "未知错误" for anything else.
QString failureMessage(std::exception_ptr failure);

}  // namespace veyra
