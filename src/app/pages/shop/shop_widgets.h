#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

class QVBoxLayout;

namespace veyra {

// The fixed hues the shop marks things with; each has a lighter variant for the dark look.
enum class ShopHue { blue, green, purple, red };
QColor shopColor(ShopHue hue);

// A small rounded label: text in the colour over a 15 % tint of it.
class ShopTag : public QWidget {
    Q_OBJECT
public:
    ShopTag(const QString& text, ShopHue hue, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    ShopHue m_hue;
};

// A plan's emoji at three quarters of size, or the premium badge in the primary colour.
class PlanIcon : public QLabel {
    Q_OBJECT
public:
    PlanIcon(const QString& planName, int size, QWidget* parent = nullptr);
    // The emoji shown, empty when the badge is.
    QString emoji() const { return m_emoji; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QString m_emoji;
    int m_size;
};

// A rounded surface with an optional title above its rows; flush drops the inner margin.
class SectionCard : public QWidget {
    Q_OBJECT
public:
    SectionCard(const QString& title, QWidget* child, bool flush = false,
                QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace veyra
