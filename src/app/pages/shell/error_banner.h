#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>

#include "components/modal_overlay.h"

class QLabel;
class QTextEdit;

namespace veyra {

class Button;
class Card;
class ClampedLabel;

// The text up to the first line break.
QString firstLine(const QString& message);
// The tunnel's message, or "连接失败" when it has none.
QString errorTextOrFallback(const std::optional<QString>& message);

// A card in the error colours over the pages: an error icon, the first line of the tunnel's
// message (three lines at most) and a "详情" button that opens the whole story.
class ErrorBanner : public QWidget {
    Q_OBJECT
public:
    explicit ErrorBanner(QWidget* parent = nullptr);

    void setError(const QString& message, const QStringList& recentLogs);
    QString message() const { return m_message; }
    QStringList recentLogs() const { return m_logs; }
    // The line shown on the card (before it is cut to fit).
    QString shownText() const;
    Button* detailsButton() const { return m_details; }
    ClampedLabel* textLabel() const { return m_text; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void detailsRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    Card* m_card;
    QLabel* m_icon;
    ClampedLabel* m_text;
    Button* m_details;
    QString m_message;
    QStringList m_logs;
};

// "连接失败详情": the whole message, then the engine's last log lines (when there are any)
// in a fixed-height scrolling area, both selectable; "关闭" closes it.
class ErrorDetailsDialog : public ModalOverlay {
    Q_OBJECT
public:
    ErrorDetailsDialog(QWidget* anchor, const QString& message, const QStringList& recentLogs);

    // The scrolling, selectable body.
    QTextEdit* body() const { return m_body; }
    Button* closeButton() const { return m_close; }

    static constexpr int kBodyHeight = 360;

protected:
    QRect panelGeometry(qreal progress) const override;

private:
    void fillBody(const QString& message, const QStringList& recentLogs);

    QTextEdit* m_body;
    Button* m_close;
};

}  // namespace veyra
