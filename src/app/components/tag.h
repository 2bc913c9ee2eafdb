#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace veyra {

enum class TagTone { neutral, primary, success, warning, error };

// A small rounded label in a tone's container colour ("推荐", "已过期", a protocol name).
class Tag : public QWidget {
    Q_OBJECT
public:
    explicit Tag(const QString& text, TagTone tone = TagTone::neutral, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setTone(TagTone tone);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    TagTone m_tone;
};

// A checkable chip for choices such as periods or filters: outlined when off, filled with the
// secondary container and a check mark when on.
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A count or dot in the error colour, to mark unread items; a count of 0 hides it, above 99
// it shows "99+".
class Badge : public QWidget {
    Q_OBJECT
public:
    explicit Badge(QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    // A plain dot without a number.
    void setDot(bool dot);
    QString label() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
    bool m_dot = false;
};

}  // namespace veyra
