/*
 * Builds a bottom sheet that lists, three to a row, the application presets that have no route
 * yet. The list is computed once in the constructor from the notifier's routes at that moment.
 * Tapping a cell adds that preset's route and closes the sheet with result 1. "自建" closes the
 * sheet as dismissed and then emits customAppRequested. When no preset is left, a centred text
 * takes the place of the grid.
 */
#include "pages/rules/add_app_sheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/rules/rules_widgets.h"
#include "providers/app_presets.h"
#include "providers/rules_notifiers.h"

namespace veyra {

namespace {

constexpr int kColumns = 3;

// The presets whose id no stored route has, in preset order.
QList<AppPreset> remainingPresets(const QList<AppRoute>& routes) {
    // Matching is by id alone: a stored route with a preset's id hides that preset, whatever its
    // other fields hold.
    QSet<QString> taken;
    for (const AppRoute& route : routes) {
        taken.insert(route.id);
    }
    QList<AppPreset> remaining;
    for (const AppPreset& preset : appPresets()) {
        if (!taken.contains(preset.id)) {
            remaining.append(preset);
        }
    }
    return remaining;
}

// Builds only the look of one cell; buildGrid wires its click.
TapArea* presetCell(const AppPreset& preset, QWidget* parent) {
    const ColorScheme& s = Theme::colors();
    auto* cell = new TapArea(parent);
    cell->setCornerRadius(16);
    cell->setAccessibleName(preset.name);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(8, 12, 8, 10);
    column->setSpacing(6);
    column->addWidget(new AppIconBadge(preset.iconLetter, QColor::fromRgba(preset.color), 44,
                                       AppIconBadge::Shape::circle, cell),
                      0, Qt::AlignHCenter);
    auto* name = new TextLabel(preset.name, cell);
    name->setFont(Theme::font(13));
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    name->setWordWrap(true);
    // The height is capped at two text lines plus 2 px, so a long name wraps once and any more is
    // clipped instead of growing the cell.
    name->setMaximumHeight(QFontMetrics(name->font()).lineSpacing() * 2 + 2);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    column->addWidget(name);
    auto* add = new QLabel(cell);
    add->setPixmap(
        Icons::pixmap(QStringLiteral("add_circle"), s.primary, 16, cell->devicePixelRatioF()));
    column->addWidget(add, 0, Qt::AlignHCenter);
    return cell;
}

}  // namespace

AddAppSheet::AddAppSheet(QWidget* anchor, AppRoutesNotifier& routes)
    : BottomSheet(anchor), m_routes(routes) {
    // The header below holds the title, "自建" and its own close control.
    closeButton()->hide();
    setMaxHeightFraction(0.75);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    // Stretch factor 1 gives any spare height to the grid or to the empty text.
    column->addWidget(buildGrid(), 1);
    setContent(content);
}

QWidget* AddAppSheet::buildHeader() {
    const ColorScheme& s = Theme::colors();
    auto* header = new QWidget(this);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* title = new TextLabel(QStringLiteral("添加应用分流"), header);
    title->setFont(Theme::font(18, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    line->addWidget(title, 1);
    m_custom = makeLinkButton(QStringLiteral("自建"), QStringLiteral("tune"), header);
    line->addWidget(m_custom);
    m_dismiss = makeIconButton(QStringLiteral("close"), QStringLiteral("关闭"), 36, header);
    line->addWidget(m_dismiss);
    connect(m_custom, &QToolButton::clicked, this, [this] {
        // A click while the sheet is already closing is ignored, so customAppRequested is emitted
        // once.
        if (isClosing()) {
            return;
        }
        // Closes first and emits after, so a listener that opens the dialog finds this sheet
        // already closing.
        closeWithResult(kDismissed);
        Q_EMIT customAppRequested();
    });
    connect(m_dismiss, &QToolButton::clicked, this, [this] { closeWithResult(kDismissed); });
    return header;
}

QWidget* AddAppSheet::buildGrid() {
    const QList<AppPreset> presets = remainingPresets(m_routes.state());
    if (presets.isEmpty()) {
        // Set only on this path, so emptyText() stays empty whenever a preset remains.
        m_emptyText = QStringLiteral("所有预设应用已添加");
        auto* empty = new TextLabel(m_emptyText, this);
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(160);
        empty->setFont(Theme::font(14));
        empty->setStyleSheet(
            QStringLiteral("color: %1;").arg(cssColor(Theme::colors().onSurfaceVariant)));
        return empty;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* grid = new QWidget(scroll);
    grid->setObjectName(QStringLiteral("presetGrid"));
    grid->setStyleSheet(QStringLiteral("#presetGrid { background: transparent; }"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (int i = 0; i < presets.size(); ++i) {
        TapArea* cell = presetCell(presets[i], grid);
        // Row-major placement: with three columns, preset index 4 goes to row 1, column 1.
        layout->addWidget(cell, i / kColumns, i % kColumns);
        m_cells.append(cell);
        // The preset is captured by value, so the handler does not depend on the local list.
        connect(cell, &TapArea::clicked, this, [this, preset = presets[i]] {
            if (isClosing()) {
                return;
            }
            m_routes.add(preset.toRoute());
            // Together with the isClosing guard, a double tap adds the route once.
            closeWithResult(1);
        });
    }
    for (int c = 0; c < kColumns; ++c) {
        // Equal stretch keeps the columns the same width even when the last row is short.
        layout->setColumnStretch(c, 1);
    }
    scroll->setWidget(grid);
    // The grid's natural height is used, capped at 380. A short list shows without scrolling, and
    // a longer one scrolls inside 380 px.
    scroll->setMinimumHeight(qMin(grid->sizeHint().height(), 380));
    return scroll;
}

}  // namespace veyra
