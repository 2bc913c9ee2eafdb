#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace veyra {

enum class CardStyle { filled, elevated, outlined };

// A rounded surface that groups related content; children go into its layout.
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(CardStyle style = CardStyle::filled, QWidget* parent = nullptr);

    void setCornerRadius(int radius);
    // Paints the card in another role's colour (for example the error container of a banner).
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CardStyle m_style;
    int m_radius = 20;
    QColor m_background;
};

// A titled block on a screen: a small heading in the primary colour above a card that holds the
// block's rows.
class SectionFrame : public QWidget {
    Q_OBJECT
public:
    explicit SectionFrame(const QString& title, QWidget* parent = nullptr);

    // Adds a row to the card; rows are separated by hairlines.
    void addRow(QWidget* row);
    QString title() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QLabel* m_title;
    Card* m_card;
    QList<QFrame*> m_lines;
    QVBoxLayout* m_rows;
    int m_rowCount = 0;
};

}  // namespace veyra
