/*
 * Keeps a QLineEdit or a QPlainTextEdit within a character limit by checking every text change
 * against the last accepted text. Each change runs through apply, which lets limitedEdit decide
 * what survives. A refused part is written back into the editor with the cursor moved to match.
 * The counter label is refreshed after every change. The object is parented to the editor, so it
 * lives and dies with it.
 */
#include "pages/tickets/character_limit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

#include "pages/tickets/ticket_format.h"

namespace veyra {

CharacterLimit::CharacterLimit(QLineEdit* edit, qsizetype limit, QLabel* counter)
    : QObject(edit), m_line(edit), m_counter(counter), m_limit(limit), m_accepted(edit->text()) {
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { apply(text, m_line->cursorPosition()); });
    refreshCounter(m_accepted);
}

CharacterLimit::CharacterLimit(QPlainTextEdit* edit, qsizetype limit, QLabel* counter)
    : QObject(edit)
    , m_plain(edit)
    , m_counter(counter)
    , m_limit(limit)
    , m_accepted(edit->toPlainText()) {
    connect(edit, &QPlainTextEdit::textChanged, this,
            [this] { apply(m_plain->toPlainText(), m_plain->textCursor().position()); });
    refreshCounter(m_accepted);
}

void CharacterLimit::apply(const QString& proposed, int cursor) {
    const QString kept = limitedEdit(m_accepted, proposed, m_limit);
    if (kept == proposed) {
        m_accepted = proposed;
        refreshCounter(kept);
        return;
    }
    // The cursor stays where the cut edit left it: before the refused part.
    const auto overflow = int(proposed.size() - kept.size());
    const int position = std::clamp(cursor - overflow, 0, int(kept.size()));
    // Set before the editor is rewritten, because setText and setPlainText emit textChanged again
    // and re-enter apply, which then compares against the kept text.
    m_accepted = kept;
    if (m_line) {
        m_line->setText(kept);
        m_line->setCursorPosition(position);
    } else if (m_plain) {
        m_plain->setPlainText(kept);
        QTextCursor moved = m_plain->textCursor();
        moved.setPosition(position);
        m_plain->setTextCursor(moved);
    }
    refreshCounter(kept);
}

void CharacterLimit::refreshCounter(const QString& text) {
    if (m_counter) {
        // characterCount decides the number shown, not QString::size, so the counter matches the
        // limit rather than UTF-16 units.
        m_counter->setText(QStringLiteral("%1/%2").arg(characterCount(text)).arg(m_limit));
    }
}

}  // namespace veyra
