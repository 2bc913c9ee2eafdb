#pragma once

#include <QFrame>
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;

namespace veyra {

class Clipboard;
class TextLabel;

// The invitation sheet's texts, kept apart from its widgets.
QString invitedUsersText(qint64 userNum);  // "3 人"
QString paybackAmountText(double yuan);    // "+¥12.50"

// A small label over a bold value ("已邀请" / "3 人").
class InviteStatChip : public QFrame {
    Q_OBJECT
public:
    InviteStatChip(const QString& label, const QString& value, QWidget* parent = nullptr);
    QString value() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    TextLabel* m_label;
    TextLabel* m_value;
};

// A text on one line (cut with "…" when long) and a copy button that puts the whole text on
// the clipboard and says "已复制".
class InviteCopyTile : public QFrame {
    Q_OBJECT
public:
    // what names the text for a screen reader ("邀请链接", "邀请码").
    InviteCopyTile(const QString& what, const QString& text, std::shared_ptr<Clipboard> clipboard,
                   QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QToolButton* copyButton() const { return m_copy; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QString m_text;
    std::shared_ptr<Clipboard> m_clipboard;
    TextLabel* m_shown;
    QToolButton* m_copy;
};

}  // namespace veyra
