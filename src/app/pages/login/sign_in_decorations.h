#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace veyra {

// A hairline across the column with a short text in its middle ("还没有账号？").
class TextDivider : public QWidget {
    Q_OBJECT
public:
    explicit TextDivider(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// One of the selling points under the sign-in form: an icon in its own colour on a faint tile
// of that colour, above a short label.
class FeatureMark : public QWidget {
    Q_OBJECT
public:
    FeatureMark(const QString& iconName, QColor color, const QString& label,
                QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
    QColor m_color;
    QString m_label;
};

// The four marks, evenly spaced: AES-256, 低延迟, 多节点, 全平台.
QWidget* makeFeatureMarksRow(QWidget* parent);

}  // namespace veyra
