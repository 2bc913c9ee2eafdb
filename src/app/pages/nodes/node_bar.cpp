/*
 * Draws the selected-node bar and keeps it current. The constructor subscribes to the
 * selected-server and latency providers, and each change recomputes the accessible description and
 * tooltip and schedules a repaint. The text getters derive everything from those providers on
 * every call, so painting, tooltips and tests read the same values. A click opens one NodeSheet at
 * a time and passes its pick to selectNode. Painting goes through a cache keyed on every shown
 * text and on the pressed and focus states.
 */
#include "pages/nodes/node_bar.h"

#include "components/paint_helpers.h"
#include "components/theme.h"
#include "pages/nodes/node_sheet.h"
#include "pages/nodes/protocol_tag.h"
#include "providers/app_container.h"
#include "providers/node_actions.h"
#include "providers/node_display.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace veyra {

using namespace Qt::StringLiterals;

namespace {

// The flag tile is 44 pixels square with 14 pixels around it, which gives the bar its 72-pixel
// height.
constexpr int kTile = 44;
constexpr int kPadding = 14;

}  // namespace

NodeBar::NodeBar(AppContainer& container, QWidget* parent)
    : QAbstractButton(parent), m_container(container) {
    setAccessibleName(QStringLiteral("切换节点"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &NodeBar::openSheet);
    watchChanges(&m_container.selectedServerProvider(), this, [this] { refresh(); });
    watchChanges(&m_container.serverLatenciesProvider(), this, [this] { refresh(); });
    refresh();
}

QString NodeBar::flagText() const {
    const auto& selected = m_container.selectedServerProvider().value();
    // With nothing selected, the tile shows a globe instead of a flag.
    return selected ? barFlagFor(selected->name()) : QStringLiteral("🌐");
}

QString NodeBar::nameText() const {
    const auto& selected = m_container.selectedServerProvider().value();
    return selected ? selected->name() : QStringLiteral("点击选择节点");
}

QString NodeBar::protocolText() const {
    const auto& selected = m_container.selectedServerProvider().value();
    return selected ? selected->type().toUpper() : QString();
}

QString NodeBar::rateText() const {
    const auto& selected = m_container.selectedServerProvider().value();
    // For example, a rate of "1.5" reads 倍率 1.5x.
    return selected ? QStringLiteral("倍率 ") + selected->rate() + QStringLiteral("x") : QString();
}

QString NodeBar::latencyLabel() const {
    const auto& selected = m_container.selectedServerProvider().value();
    if (!selected) {
        return {};
    }
    const ServerLatencies& latencies = m_container.serverLatenciesProvider().value();
    const auto entry = latencies.constFind(selected->id());
    // A node missing from the latency map gives an empty label, which drawContent takes as the
    // sign to skip the latency text.
    return entry == latencies.constEnd() ? QString() : latencyText(*entry);
}

NodeSheet* NodeBar::sheet() const {
    return m_sheet;
}

void NodeBar::openSheet() {
    // m_sheet is a QPointer, so it reads null again once the sheet is destroyed; until then,
    // further clicks do nothing.
    if (m_sheet) {
        return;
    }
    // The callback captures the container rather than this, so a pick in the sheet goes straight
    // to selectNode.
    AppContainer& container = m_container;
    m_sheet = new NodeSheet(this, container,
                            [&container](const Server& server) { selectNode(container, server); });
    m_sheet->open();
}

void NodeBar::refresh() {
    QStringList description{nameText()};
    // Empty parts are dropped, so an unselected bar is described by its prompt alone and a
    // never-probed node leaves out the latency.
    for (const QString& part : {protocolText(), rateText(), latencyLabel()}) {
        if (!part.isEmpty()) {
            description << part;
        }
    }
    setAccessibleDescription(description.join(QStringLiteral("，")));
    setToolTip(nameText());
    update();
}

QSize NodeBar::sizeHint() const {
    // The height is the tile plus padding on both sides: 44 + 2 × 14 = 72.
    return {320, kTile + 2 * kPadding};
}

QSize NodeBar::minimumSizeHint() const {
    return {200, kTile + 2 * kPadding};
}

void NodeBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QAbstractButton::changeEvent(event);
}

void NodeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The key joins every value drawContent reads apart from geometry and colours, including the
    // pressed and focus states, so a change to any of them produces a different key.
    const QString key = QStringList{flagText(),
                                    nameText(),
                                    protocolText(),
                                    rateText(),
                                    latencyLabel(),
                                    isDown() ? u"down"_s : u"up"_s,
                                    hasFocus() ? u"focus"_s : QString()}
                            .join(u'\n');
    m_cache.paint(painter, *this, key, [this](QPainter& cached) { drawContent(cached); });
}

void NodeBar::drawContent(QPainter& painter) const {
    const ColorScheme& s = Theme::colors();
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the antialiased edge and the 1.5-pixel focus outline stay within
    // the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(painter, area, 16, isDown() ? s.surfaceContainerHighest : s.surfaceContainerHigh);
    if (hasFocus()) {
        QPainterPath outline;
        outline.addRoundedRect(area, 16, 16);
        painter.setPen(QPen(s.primary, 1.5));
        painter.drawPath(outline);
    }

    // Centred vertically; at the 72-pixel height the tile spans y 14 to 58.
    const QRectF tile(kPadding, (height() - kTile) / 2.0, kTile, kTile);
    fillRounded(painter, tile, 12, s.surfaceContainerLowest);
    painter.setFont(Theme::font(22));
    painter.setPen(s.onSurface);
    painter.drawText(tile, Qt::AlignCenter, flagText());

    // The right-hand "切换 ›", in the primary colour.
    const QFont switchFont = Theme::font(13, QFont::DemiBold);
    const QString switchText = QStringLiteral("切换");
    const qreal switchWidth = QFontMetricsF(switchFont).horizontalAdvance(switchText);
    // The chevron's tip is at chevronX + 5, which is 17 pixels from the right edge; the word 切换
    // ends 6 pixels to the left of chevronX.
    const qreal chevronX = width() - kPadding - 8;
    const qreal centreY = height() / 2.0;
    painter.setPen(QPen(s.primary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF{QPointF(chevronX, centreY - 5), QPointF(chevronX + 5, centreY),
                                   QPointF(chevronX, centreY + 5)});
    painter.setFont(switchFont);
    const QRectF switchRect(chevronX - 6 - switchWidth, 0, switchWidth, height());
    painter.drawText(switchRect, Qt::AlignRight | Qt::AlignVCenter, switchText);

    const qreal left = tile.right() + 12;
    // The text runs from 12 pixels past the tile (x 70) to 12 pixels before 切换, so a long name is
    // elided instead of running into it.
    const qreal textWidth = switchRect.left() - 12 - left;
    const bool selected = m_container.selectedServerProvider().value().has_value();
    const QFont nameFont = Theme::font(15, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(selected ? s.onSurface : s.onSurfaceVariant);
    // A selected name takes the upper half, above the tag line; the prompt, which stands alone, is
    // centred vertically.
    const QRectF nameRect(left, selected ? centreY - 22 : centreY - 11, textWidth, 22);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(nameText(), Qt::ElideRight, textWidth));
    if (!selected) {
        return;
    }
    const QRectF tag = paintProtocolTag(painter, QPointF(left, centreY + 3), protocolText());

    const QFont small = Theme::font(12);
    painter.setFont(small);
    painter.setPen(s.onSurfaceVariant);
    const QString rate = rateText();
    const qreal rateWidth = QFontMetricsF(small).horizontalAdvance(rate);
    // The rate box is its measured width plus two pixels, and it shares the tag's top and height
    // so the tag, rate and latency are centred on one line.
    const QRectF rateRect(tag.right() + 8, tag.top(), rateWidth + 2, tag.height());
    painter.drawText(rateRect, Qt::AlignLeft | Qt::AlignVCenter, rate);
    const QString latency = latencyLabel();
    if (!latency.isEmpty()) {
        // latencyLabel was non-empty, so the selected id has an entry in this map and this lookup
        // finds it.
        const ServerLatencies& latencies = m_container.serverLatenciesProvider().value();
        const auto entry = latencies.constFind(m_container.selectedServerProvider().value()->id());
        painter.setFont(Theme::font(12, QFont::DemiBold));
        painter.setPen(QColor::fromRgba(latencyColor(*entry)));
        painter.drawText(QRectF(rateRect.right() + 10, tag.top(), 80, tag.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, latency);
    }
}

}  // namespace veyra
