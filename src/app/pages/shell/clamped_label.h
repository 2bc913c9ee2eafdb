#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace veyra {

// Wraps `text` at `width` and keeps at most `maxLines` lines; when text is left over, the last
// kept line ends in an ellipsis. Long words break anywhere.
QStringList clampLines(const QString& text, const QFont& font, int width, int maxLines);

// A read-only text that wraps to its width and stops after a number of lines with "…".
class ClampedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ClampedLabel(int maxLines, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    // The lines as drawn at the current width.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_maxLines;
    QString m_text;
    QColor m_color;
};

}  // namespace veyra
