#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace veyra {

// Holds a text input to at most `limit` characters (an emoji counts once, see
// characterCount) and keeps a counter label at "n/limit". The input's own length limit counts
// UTF-16 units, which would let half as many emoji in as the counter promises.
class CharacterLimit : public QObject {
    Q_OBJECT
public:
    CharacterLimit(QLineEdit* edit, qsizetype limit, QLabel* counter);
    CharacterLimit(QPlainTextEdit* edit, qsizetype limit, QLabel* counter);

    qsizetype limit() const { return m_limit; }

private:
    void apply(const QString& proposed, int cursor);
    void refreshCounter(const QString& text);

    QPointer<QLineEdit> m_line;
    QPointer<QPlainTextEdit> m_plain;
    QPointer<QLabel> m_counter;
    qsizetype m_limit;
    QString m_accepted;
};

}  // namespace veyra
