/*
 * Shows the channel's notices in a bottom sheet whose body is a stack of three faces: a spinner, a
 * message with an icon for failure or emptiness, and the scrolling list. rebuildList recreates the
 * list from the notice list provider and picks the face. refreshReadState restyles the unread
 * badge, the mark-all button and the existing tiles from the read set and the unread count
 * provider. Changes from each of the three providers trigger one of these two methods. Opening a
 * tile marks its notice read before the detail dialog appears.
 */
#include "pages/notices/notice_panel_sheet.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/icons.h"
#include "components/spinner.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/notices/notice_detail_dialog.h"
#include "pages/notices/notice_tile.h"
#include "providers/app_container.h"

namespace veyra {

namespace {
constexpr double kNoticePanelSheetMaxHeightFraction = 0.82;
constexpr int kDividerIndent = 16;

// The unread badge keeps the dot's red in both themes, so white text stays readable.
const QColor kBadgeColor(0xFFE53935);

// Asks for the whole list's height, so that the sheet grows with its notices up to its cap
// and only then scrolls.
class ListScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // Keeps the scroll area's own width but reports the content's height, so the sheet sizes to
    // the list until its height cap is reached. With no widget, the height is the invalid -1 of an
    // empty QSize.
    QSize sizeHint() const override {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return {QScrollArea::sizeHint().width(), content.height()};
    }
};

QFrame* divider(QWidget* parent, int indent) {
    // The stylesheet margins inset the coloured line by indent pixels on each side: indent 0 gives
    // a full-width rule, and 16 gives the shorter rule between tiles.
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; margin-left: %2px; margin-right: %2px;")
                            .arg(cssColor(Theme::colors().outlineVariant))
                            .arg(indent));
    return line;
}
}  // namespace

NoticePanelSheet::NoticePanelSheet(QWidget* anchor, AppContainer& container)
    : BottomSheet(anchor, QStringLiteral("通知"))
    , m_container(container)
    , m_unreadBadge(new TextLabel())
    , m_markAll(new Button(QStringLiteral("全部已读"), ButtonVariant::text))
    , m_faces(new QStackedWidget())
    , m_loading(new QWidget())
    , m_message(new QWidget())
    , m_messageIcon(new QLabel())
    , m_messageText(new TextLabel())
    , m_list(new QWidget()) {
    const ColorScheme& s = Theme::colors();
    setMaxHeightFraction(kNoticePanelSheetMaxHeightFraction);

    auto* bell = new QLabel();
    bell->setPixmap(
        Icons::pixmap(QStringLiteral("notifications"), s.onSurface, 22, devicePixelRatioF()));
    addHeaderWidget(bell, HeaderPlace::beforeTitle);
    m_unreadBadge->setFont(Theme::font(11, QFont::DemiBold));
    m_unreadBadge->setStyleSheet(
        QStringLiteral("color: white; background: %1; border-radius: 9px; padding: 1px 8px;")
            .arg(cssColor(kBadgeColor)));
    m_unreadBadge->setFixedHeight(18);
    addHeaderWidget(m_unreadBadge, HeaderPlace::afterTitle);
    addHeaderWidget(m_markAll, HeaderPlace::beforeClose);

    auto* loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addWidget(new Spinner(32, m_loading), 0, Qt::AlignCenter);
    auto* messageColumn = new QVBoxLayout(m_message);
    messageColumn->setSpacing(10);
    messageColumn->addStretch(1);
    messageColumn->addWidget(m_messageIcon, 0, Qt::AlignHCenter);
    m_messageText->setFont(Theme::font(14));
    m_messageText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    messageColumn->addWidget(m_messageText, 0, Qt::AlignHCenter);
    messageColumn->addStretch(1);
    // Both non-list faces keep at least 160 px, so the sheet does not shrink to a sliver while
    // loading or when empty.
    m_loading->setMinimumHeight(160);
    m_message->setMinimumHeight(160);

    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(0);
    auto* scroll = new ListScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_list);
    // The order of faces matters: rebuildList selects the list as widget(2), the third one added.
    m_faces->addWidget(m_loading);
    m_faces->addWidget(m_message);
    m_faces->addWidget(scroll);

    auto* body = new QWidget();
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    bodyColumn->addWidget(divider(body, 0));
    bodyColumn->addWidget(m_faces, 1);
    setContent(body);

    connect(m_markAll, &Button::clicked, this, [this] {
        // Collects the id of every notice currently listed; without a loaded value, an empty list
        // is passed to markAllRead.
        QList<qint64> ids;
        for (const TgNotice& notice :
             m_container.tgNoticeListProvider().value().value_or(QList<TgNotice>())) {
            ids.append(notice.id());
        }
        m_container.tgNoticeReadProvider().markAllRead(ids);
    });
    // Only a change to the list rebuilds the tiles. Changes to the read set or the unread count
    // just restyle the existing tiles, so their fade animations can run.
    watchChanges(&m_container.tgNoticeListProvider(), this, [this] { rebuildList(); });
    watchChanges(&m_container.tgNoticeReadProvider(), this, [this] { refreshReadState(); });
    watchChanges(&m_container.unreadTgNoticeCountProvider(), this, [this] { refreshReadState(); });
    // The first build happens here, so the sheet shows the providers' current state as soon as it
    // opens.
    rebuildList();
}

QList<NoticeTile*> NoticePanelSheet::tiles() const {
    return m_list->findChildren<NoticeTile*>(Qt::FindDirectChildrenOnly);
}

QString NoticePanelSheet::unreadBadgeText() const {
    return m_unreadBadge->isHidden() ? QString() : m_unreadBadge->text();
}

QString NoticePanelSheet::stateText() const {
    if (m_faces->currentWidget() == m_loading) {
        // The loading face has no label of its own, so a fixed text stands for it.
        return QStringLiteral("加载中");
    }
    return m_faces->currentWidget() == m_message ? m_messageText->text() : QString();
}

void NoticePanelSheet::showMessage(const QString& iconName, const QString& text) {
    m_messageIcon->setPixmap(
        Icons::pixmap(iconName, Theme::colors().onSurfaceVariant, 40, devicePixelRatioF()));
    m_messageText->setText(text);
    m_faces->setCurrentWidget(m_message);
}

void NoticePanelSheet::rebuildList() {
    // Empties the column completely, including the trailing stretch, which has no widget. Deleting
    // each tile also drops the click connection made to it.
    while (QLayoutItem* item = m_listColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto& list = m_container.tgNoticeListProvider();
    const FutureState state = list.state();
    // The spinner shows only while loading with no value yet. A reload with an earlier value falls
    // through and keeps showing the old notices, while an error takes precedence over any cached
    // value.
    if (state == FutureState::loading && !list.value()) {
        m_faces->setCurrentWidget(m_loading);
    } else if (state == FutureState::error) {
        showMessage(QStringLiteral("wifi_off"), QStringLiteral("通知加载失败"));
    } else if (list.value().value_or(QList<TgNotice>()).isEmpty()) {
        showMessage(QStringLiteral("notifications_off"), QStringLiteral("暂无通知"));
    } else {
        const QSet<qint64>& read = m_container.tgNoticeReadProvider().state();
        bool first = true;
        for (const TgNotice& notice : *list.value()) {
            // Dividers go only between tiles. Three notices give tile, divider, tile, divider,
            // tile, then the stretch that keeps them pinned to the top.
            if (!first) {
                m_listColumn->addWidget(divider(m_list, kDividerIndent));
            }
            first = false;
            auto* tile = new NoticeTile(notice, read.contains(notice.id()), m_list);
            // The tile pointer stays valid for this lambda, because the connection is removed when
            // rebuildList deletes the tile.
            connect(tile, &NoticeTile::clicked, this, [this, tile] { openNotice(tile); });
            m_listColumn->addWidget(tile);
        }
        m_listColumn->addStretch(1);
        m_faces->setCurrentWidget(m_faces->widget(2));
    }
    // The badge and the mark-all button are refreshed even when a message face shows.
    refreshReadState();
    relayout();
}

void NoticePanelSheet::refreshReadState() {
    const int unread = m_container.unreadTgNoticeCountProvider().value();
    // For example, "3 条未读". The badge and "全部已读" are both hidden when the count is 0.
    m_unreadBadge->setText(QString::number(unread) + QStringLiteral(" 条未读"));
    m_unreadBadge->setVisible(unread > 0);
    m_markAll->setVisible(unread > 0);
    const QSet<qint64>& read = m_container.tgNoticeReadProvider().state();
    // Tiles whose read state is unchanged ignore setRead, so only the tiles that actually changed
    // start their fade.
    for (NoticeTile* tile : tiles()) {
        tile->setRead(read.contains(tile->notice().id()));
    }
}

void NoticePanelSheet::openNotice(NoticeTile* tile) {
    // The notice is copied before marking it read, and the marking happens first, so the tile and
    // the badge update as the dialog opens; the detail dialog itself marks nothing.
    const TgNotice notice = tile->notice();
    m_container.tgNoticeReadProvider().markRead(notice.id());
    showNoticeDetail(this, notice);
}

NoticePanelSheet* showNoticePanel(QWidget* anchor, AppContainer& container) {
    auto* sheet = new NoticePanelSheet(anchor, container);
    sheet->open();
    return sheet;
}

}  // namespace veyra
