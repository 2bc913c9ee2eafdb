#pragma once

#include <QStackedWidget>

class QLabel;

namespace veyra {

class Button;
class Spinner;

// The four faces of a screen that loads data: a centred progress circle while loading,
// "加载失败：" with the message and a "重试" button on failure, an empty notice, and the content.
class StateView : public QStackedWidget {
    Q_OBJECT
public:
    enum class State { loading, error, empty, content };

    explicit StateView(QWidget* parent = nullptr);

    // The widget shown in the content state; the view takes it over.
    void setContent(QWidget* content);
    void setEmptyText(const QString& text);
    void setEmptyIcon(const QString& iconName);

    void showLoading();
    // `message` is the failure's user-facing text (a leading "Exception: " is dropped).
    void showError(const QString& message);
    // Shows "加载失败：" + text with text exactly as given, for callers that have already
    // shaped the failure's text themselves.
    void showErrorText(const QString& text);
    void showEmpty();
    void showContent();

    State state() const { return m_state; }
    QString errorText() const;
    QString emptyText() const;
    Button* retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildLoadingPage();
    QWidget* buildErrorPage();
    QWidget* buildEmptyPage();
    void setState(State state, QWidget* page);
    void refreshColors();

    State m_state = State::loading;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_errorPage = nullptr;
    QWidget* m_emptyPage = nullptr;
    QWidget* m_content = nullptr;
    Spinner* m_spinner = nullptr;
    QLabel* m_errorIcon = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyLabel = nullptr;
    QString m_emptyIconName = QStringLiteral("inbox");
    Button* m_retry = nullptr;
};

}  // namespace veyra
