/*
 * Builds the ticket list screen: a header, a StateView whose content is a pullable area, and a
 * create button that floats over the page outside every layout. The pullable area holds a column
 * of TicketCards above an empty notice and a stretch. reload() fetches tickets through the panel
 * adapter and then either rebuilds the cards or shows the failure text, and a generation counter
 * lets only the newest request touch the page. A card click is passed on as ticketRequested, and a
 * creation reported by the sheet starts another reload.
 */
#include "pages/tickets/ticket_list_page.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/icons.h"
#include "components/pull_refresh_area.h"
#include "components/state_view.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/account/page_header.h"
#include "pages/tickets/create_ticket_sheet.h"
#include "pages/tickets/ticket_card.h"
#include "pages/tickets/ticket_format.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"

namespace veyra {

namespace {
// Gap between the floating button and the page's right and bottom edges.
constexpr int kTicketListPageFabMargin = 24;
// Room under the last card so that the floating button never covers it.
constexpr int kRoomForFab = 88;
}  // namespace

TicketListPage::TicketListPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_header(new PageHeader(QStringLiteral("工单支持"), this))
    , m_state(new StateView(this))
    , m_area(new PullRefreshArea)
    , m_list(new QWidget)
    , m_cards(new QVBoxLayout(m_list))
    , m_create(new Button(QStringLiteral("提交工单"), ButtonVariant::filled, this)) {
    setObjectName(QStringLiteral("ticketListPage"));
    setAutoFillBackground(true);
    m_area->setAccessibleName(QStringLiteral("工单列表"));
    m_list->setObjectName(QStringLiteral("ticketList"));
    m_cards->setContentsMargins(16, 8, 16, kRoomForFab);
    m_cards->setSpacing(8);
    m_empty = buildEmptyNotice();
    // The notice goes in before the stretch, and showTickets later inserts cards from index 0, so
    // every card lands above it.
    m_cards->addWidget(m_empty);
    m_cards->addStretch(1);
    m_area->setWidget(m_list);
    m_state->setContent(m_area);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_state, 1);

    m_create->setIconName(QStringLiteral("add"));
    m_create->setAccessibleName(QStringLiteral("提交工单"));
    m_create->setFixedHeight(52);
    // The button is a child of the page but sits in no layout, so it overlays the content;
    // placeCreateButton sets its geometry on every resize.
    m_create->raise();

    connect(m_header, &PageHeader::backRequested, this, &TicketListPage::closeRequested);
    connect(m_state, &StateView::retryRequested, this, [this] { reload(); });
    connect(m_area, &PullRefreshArea::refreshRequested, this, [this] { reload(); });
    connect(m_create, &QPushButton::clicked, this, &TicketListPage::openCreateSheet);
    refreshColors();
    // The first load starts during construction, and its result arrives later through the
    // coroutine.
    reload();
}

QWidget* TicketListPage::buildEmptyNotice() {
    auto* notice = new QWidget(m_list);
    auto* column = new QVBoxLayout(notice);
    column->setContentsMargins(0, 96, 0, 0);
    column->setSpacing(8);
    m_emptyIcon = new QLabel(notice);
    m_emptyTitle = new TextLabel(QStringLiteral("暂无工单"), notice);
    m_emptyTitle->setFont(Theme::font(16, QFont::DemiBold));
    m_emptyHint = new TextLabel(QStringLiteral("点击右下角按钮提交新工单"), notice);
    m_emptyHint->setFont(Theme::font(13));
    column->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    column->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    column->addWidget(m_emptyHint, 0, Qt::AlignHCenter);
    notice->hide();
    return notice;
}

QCoro::Task<> TicketListPage::reload() {
    // The QPointer notices the page being destroyed while the fetch is suspended, and the counter
    // notices that a newer reload has started; in either case the result is dropped.
    const QPointer<TicketListPage> self(this);
    const quint64 generation = ++m_generation;
    // Holding a shared_ptr copy keeps the adapter alive for as long as the request is suspended.
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    m_state->showLoading();
    m_area->setRefreshing(true);
    try {
        const QList<Ticket> tickets = co_await adapter->getTickets();
        // self is tested first because m_generation must not be read once the page is gone.
        if (!self || generation != m_generation) {
            co_return;
        }
        // Only the current request stops the refresh indicator, so a stale answer cannot end the
        // spinner of a newer request.
        m_area->setRefreshing(false);
        showTickets(tickets);
    } catch (...) {
        if (!self || generation != m_generation) {
            co_return;
        }
        m_area->setRefreshing(false);
        m_state->showErrorText(ticketErrorText(std::current_exception()));
    }
}

void TicketListPage::openCreateSheet() {
    auto* sheet = new CreateTicketSheet(this, m_container);
    connect(sheet, &ModalOverlay::finished, this, [this](int result) {
        // Any other result code leaves the list as it is.
        if (result == CreateTicketSheet::kCreated) {
            reload();
        }
    });
    sheet->open();
}

QList<TicketCard*> TicketListPage::cards() const {
    // The empty notice is also a direct child of the list widget, but it is not a TicketCard, so
    // only cards come back.
    return m_list->findChildren<TicketCard*>(Qt::FindDirectChildrenOnly);
}

void TicketListPage::showTickets(const QList<Ticket>& tickets) {
    // Old cards leave the layout and are deleted before the new ones are built, so the layout
    // holds only the fresh set.
    for (TicketCard* card : cards()) {
        m_cards->removeWidget(card);
        delete card;
    }
    m_empty->setVisible(tickets.isEmpty());
    int at = 0;
    for (const Ticket& ticket : tickets) {
        auto* card = new TicketCard(ticket, m_list);
        connect(card, &QAbstractButton::clicked, this,
                [this, ticket] { Q_EMIT ticketRequested(ticket); });
        m_cards->insertWidget(at++, card);
    }
    m_state->showContent();
}

void TicketListPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCreateButton();
}

void TicketListPage::placeCreateButton() {
    // The width is the size hint plus 16, and the height is the fixed 52 from the constructor.
    // Example: on a 400×800 page with a 120-wide hint, the button spans x 240 to 376 and y 724 to
    // 776.
    const QSize size(m_create->sizeHint().width() + 16, m_create->height());
    m_create->setGeometry(width() - size.width() - kTicketListPageFabMargin,
                          height() - size.height() - kTicketListPageFabMargin, size.width(),
                          size.height());
    m_create->raise();
}

void TicketListPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The icon and the label colours are baked into a pixmap and style sheets, so a palette change
    // has to rebuild them.
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void TicketListPage::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_emptyIcon->setPixmap(
        Icons::pixmap(QStringLiteral("inbox"), s.onSurfaceVariant, 56, devicePixelRatioF()));
    m_emptyTitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_emptyHint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
}

}  // namespace veyra
