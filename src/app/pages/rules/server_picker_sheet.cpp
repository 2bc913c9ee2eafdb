/*
 * A bottom sheet for picking a proxy node, rebuilt whole from the servers provider whenever that
 * provider changes. rebuild picks one of three bodies from the provider's state: a spinner while
 * loading, an error message on failure, or otherwise a scrolling list. In the list, the first row
 * follows the main connection and the other rows are the nodes. A row tap emits chosen once and
 * closes the sheet with result 1. rows and errorText are reset on every rebuild, so they always
 * describe the body now shown.
 */
#include "pages/rules/server_picker_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/spinner.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "core/graphemes.h"
#include "pages/rules/rules_widgets.h"
#include "providers/app_container.h"

namespace veyra {

namespace {

// The loading and error bodies share this fixed height, so the sheet keeps one size when it
// switches between them.
constexpr int kStateHeight = 160;

QWidget* stateArea(QWidget* parent) {
    auto* area = new QWidget(parent);
    area->setFixedHeight(kStateHeight);
    return area;
}

}  // namespace

ServerPickerSheet::ServerPickerSheet(QWidget* anchor, AppContainer& container,
                                     std::optional<qint64> currentServerId)
    : BottomSheet(anchor, QStringLiteral("选择节点"))
    , m_container(container)
    , m_current(currentServerId) {
    closeButton()->setAccessibleName(QStringLiteral("关闭"));
    // The sheet is capped at three quarters of the available height, and a longer list scrolls
    // inside it.
    setMaxHeightFraction(0.75);
    // The watch lasts as long as the sheet, so a reload or a list that arrives late replaces the
    // body while the sheet is open.
    watchChanges(&m_container.serversProvider(), this, [this] { rebuild(); });
    rebuild();
}

QString ServerPickerSheet::errorText() const {
    return m_error;
}

void ServerPickerSheet::choose(const ServerChoice& choice) {
    // Taps after a close has begun are ignored, so a quick second tap cannot emit chosen twice.
    if (isClosing()) {
        return;
    }
    Q_EMIT chosen(choice);
    closeWithResult(1);
}

TapArea* ServerPickerSheet::addRow(QWidget* content, const QString& tile, const QString& iconName,
                                   const QString& title, const QString& subtitle, bool current) {
    const ColorScheme& s = Theme::colors();
    auto* row = new TapArea(content);
    // The title and subtitle together form the accessible name; for a node row that is its name
    // followed by its upper-cased type.
    row->setAccessibleName(title + QStringLiteral(" ") + subtitle);
    // The row is checkable, and the current choice is checked, so assistive tools can report which
    // row is selected.
    row->setCheckable(true);
    row->setChecked(current);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 8, 12, 8);
    line->setSpacing(12);
    auto* tileLabel = new TextLabel(tile, row);
    tileLabel->setFixedSize(34, 34);
    tileLabel->setAlignment(Qt::AlignCenter);
    tileLabel->setFont(Theme::font(13, QFont::DemiBold));
    tileLabel->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 10px;")
            .arg(cssColor(s.onPrimaryContainer), cssColor(s.primaryContainer)));
    // When an icon is given, the pixmap replaces the label's text, so icon rows show no tile text.
    if (!iconName.isEmpty()) {
        tileLabel->setPixmap(
            Icons::pixmap(iconName, s.onPrimaryContainer, 20, devicePixelRatioF()));
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* titleLabel = new TextLabel(title, row);
    // The current row is marked twice: its title is set in DemiBold, and a check mark is added at
    // the end.
    titleLabel->setFont(Theme::font(15, current ? QFont::DemiBold : QFont::Normal));
    titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    auto* subtitleLabel = new TextLabel(subtitle, row);
    subtitleLabel->setFont(Theme::font(12));
    subtitleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    line->addWidget(tileLabel);
    line->addLayout(texts, 1);
    if (current) {
        auto* check = new QLabel(row);
        check->setPixmap(
            Icons::pixmap(QStringLiteral("check"), s.primary, 20, devicePixelRatioF()));
        line->addWidget(check);
    }
    // The caller must give content a layout before calling this.
    content->layout()->addWidget(row);
    m_rows.append(row);
    return row;
}

void ServerPickerSheet::rebuild() {
    const ColorScheme& s = Theme::colors();
    // Clearing first leaves rows empty for the loading and error bodies and drops the pointers
    // into the previous body.
    m_rows.clear();
    m_error.clear();
    auto& servers = m_container.serversProvider();
    const FutureState state = servers.state();
    QWidget* body = nullptr;
    if (state == FutureState::loading) {
        body = stateArea(this);
        auto* column = new QVBoxLayout(body);
        column->addWidget(new Spinner(32, body), 0, Qt::AlignCenter);
    } else if (state == FutureState::error) {
        m_error = QStringLiteral("加载节点失败");
        body = stateArea(this);
        auto* column = new QVBoxLayout(body);
        column->addStretch(1);
        auto* icon = new QLabel(body);
        icon->setPixmap(Icons::pixmap(QStringLiteral("error"), s.error, 32, devicePixelRatioF()));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto* text = new TextLabel(m_error, body);
        text->setFont(Theme::font(14));
        text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
        column->addWidget(text, 0, Qt::AlignHCenter);
        column->addStretch(1);
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget(scroll);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        TapArea* follow =
            addRow(content, {}, QStringLiteral("auto_mode"), QStringLiteral("跟随代理"),
                   QStringLiteral("使用主连接节点"), !m_current.has_value());
        connect(follow, &TapArea::clicked, this, [this] { choose(ServerChoice{}); });
        // A loaded state that holds no value shows as an empty list, which leaves only the follow
        // row.
        for (const Server& server : servers.value().value_or(QList<Server>())) {
            TapArea* row = addRow(content, leadingGraphemes(server.name(), 2), {}, server.name(),
                                  server.type().toUpper(), m_current == server.id());
            // id and name are captured by value, so the handler does not depend on the server list
            // after the provider changes.
            connect(row, &TapArea::clicked, this, [this, id = server.id(), name = server.name()] {
                choose(ServerChoice{id, name});
            });
        }
        column->addStretch(1);
        scroll->setWidget(content);
        // The list asks for its full height up to 420 px, so a short list shows without a scroll
        // bar and a longer one scrolls.
        scroll->setMinimumHeight(qMin(content->sizeHint().height(), 420));
        // Transparent backgrounds on both the scroll area and its content let the sheet's own
        // surface show through.
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        content->setStyleSheet(QStringLiteral("background: transparent;"));
        body = scroll;
    }
    setContent(body);
    // The body is shown explicitly because a child added to a parent that is already visible stays
    // hidden until shown.
    body->show();
}

}  // namespace veyra
