/*
 * clampLines wraps text into at most a given number of lines and ends the last one with an
 * ellipsis when text is left over. ClampedLabel draws those lines and reports a height for a given
 * width that matches them. Every paint, size query and shownLines call recomputes the lines from
 * the current text, font and width; nothing is cached. setText also calls updateGeometry so that
 * layouts ask for the new height.
 */
#include "pages/shell/clamped_label.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace veyra {

QStringList clampLines(const QString& text, const QFont& font, int width, int maxLines) {
    if (text.isEmpty() || maxLines <= 0) {
        return {};
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int consumed = 0;
    int lastStart = 0;
    // Stops when maxLines lines are made or the layout runs out of text.
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width is kept at 1 or more, so a zero or negative width still lays out lines instead
        // of failing.
        line.setLineWidth(std::max(1, width));
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        lastStart = line.textStart();
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (consumed < text.size() && !lines.isEmpty()) {
        // The rest does not fit: the last line takes as much of it as one line holds.
        const QFontMetrics metrics(font);
        const QString rest = text.mid(lastStart).trimmed();
        lines.last() = metrics.elidedText(rest + QStringLiteral("…"), Qt::ElideRight, width);
    }
    return lines;
}

ClampedLabel::ClampedLabel(int maxLines, QWidget* parent) : QWidget(parent), m_maxLines(maxLines) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedLabel::setText(const QString& text) {
    m_text = text;
    updateGeometry();
    update();
}

void ClampedLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

QStringList ClampedLabel::shownLines() const {
    return clampLines(m_text, font(), width(), m_maxLines);
}

int ClampedLabel::heightForWidth(int width) const {
    // At least one line, so an empty label still reserves one line of height.
    const auto count = std::max<qsizetype>(1, clampLines(m_text, font(), width, m_maxLines).size());
    return int(count) * QFontMetrics(font()).lineSpacing();
}

QSize ClampedLabel::sizeHint() const {
    // The preferred width is the text's one-line width, capped at 600 px.
    const int width = std::min(QFontMetrics(font()).horizontalAdvance(m_text), 600);
    return {width, heightForWidth(width)};
}

QSize ClampedLabel::minimumSizeHint() const {
    return {40, QFontMetrics(font()).lineSpacing()};
}

void ClampedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // Without a colour set by setColor, the palette's WindowText is used.
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const int spacing = QFontMetrics(font()).lineSpacing();
    int y = 0;
    for (const QString& line : shownLines()) {
        painter.drawText(QRect(0, y, width(), spacing), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += spacing;
    }
}

}  // namespace veyra
