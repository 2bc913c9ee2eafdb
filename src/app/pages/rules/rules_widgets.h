#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QToolButton>
#include <QWidget>

namespace veyra {

// The letter of an application's icon: its name's first user-perceived character, upper-cased
// (so an emoji or a flag stays whole).
QString iconLetterFor(const QString& name);

// An application's icon: its letter on a circle (or a rounded square) in its colour.
class AppIconBadge : public QWidget {
    Q_OBJECT
public:
    enum class Shape { circle, roundedSquare };

    AppIconBadge(const QString& letter, QColor color, int size, Shape shape = Shape::circle,
                 QWidget* parent = nullptr);

    QString letter() const { return m_letter; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_letter;
    QColor m_color;
    Shape m_shape;
};

// A row or cell that reacts to a tap as a whole; its children are laid out inside it. It reads
// out under its accessible name, which callers set to the row's text.
class TapArea : public QAbstractButton {
    Q_OBJECT
public:
    explicit TapArea(QWidget* parent = nullptr);

    void setCornerRadius(int radius) { m_radius = radius; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_radius = 12;
};

// A flat control with an icon and a short text, in the primary colour unless told otherwise.
QToolButton* makeLinkButton(const QString& text, const QString& iconName, QWidget* parent,
                            QColor color = {});

// A round icon-only control; accessibleName says what it does ("关闭", "删除 example.com").
QToolButton* makeIconButton(const QString& iconName, const QString& accessibleName, int size,
                            QWidget* parent, QColor color = {});

// The fixed-width face for rule texts, at a pixel size.
QFont monospaceFont(int pixelSize);

// A thin horizontal rule between rows.
QWidget* makeDivider(QWidget* parent);

}  // namespace veyra
