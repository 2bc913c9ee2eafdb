#pragma once

#include <QAbstractButton>

class QLabel;
class QVariantAnimation;

namespace veyra {

// An on/off switch: a pill track with a round thumb that slides between the ends.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_slide;
    qreal m_position = 0.0;  // 0 at the off end, 1 at the on end
};

// A settings row: an optional icon, a title and an optional subtitle, and a switch at the end.
// A click anywhere on the row flips the switch.
class SwitchRow : public QWidget {
    Q_OBJECT
public:
    explicit SwitchRow(const QString& title, const QString& subtitle = {},
                       QWidget* parent = nullptr);

    void setIconName(const QString& iconName);
    bool isChecked() const;
    // Sets the state without emitting `toggled` (for showing a stored value).
    void setCheckedSilently(bool checked);
    Switch* switchButton() const { return m_switch; }

Q_SIGNALS:
    void toggled(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
    QString m_iconName;
    Switch* m_switch;
};

// One choice of a group: a title, an optional subtitle and a radio mark. Rows with the same
// parent exclude each other.
class RadioRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit RadioRow(const QString& title, const QString& subtitle = {},
                      QWidget* parent = nullptr);

    QString subtitle() const { return m_subtitle; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_subtitle;
};

}  // namespace veyra
