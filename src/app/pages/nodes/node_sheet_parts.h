#pragma once

#include "providers/node_display.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;
class QToolButton;

namespace veyra {

class SpinnerAnimation;

// A header action of the node sheet: an icon and a label, or while its run lasts a small
// spinner and the running label.
class NodeActionButton : public QAbstractButton {
    Q_OBJECT
public:
    NodeActionButton(const QString& iconName, const QString& label, const QString& runningLabel,
                     QWidget* parent = nullptr);

    void setRunning(bool running);
    bool isRunning() const { return m_running; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_iconName;
    QString m_label;
    QString m_runningLabel;
    bool m_running = false;
    SpinnerAnimation* m_spinner;
};

// The outcome of a node-list update: green with a check for success, red with an error mark
// otherwise, and a close icon.
class NodeStatusBanner : public QWidget {
    Q_OBJECT
public:
    explicit NodeStatusBanner(QWidget* parent = nullptr);

    void setMessage(const BannerMessage& message);
    QString text() const;
    bool isSuccess() const { return m_success; }
    QToolButton* closeButton() const { return m_close; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_text;
    QToolButton* m_close;
    bool m_success = true;
};

}  // namespace veyra
