/*
 * Shop tab widget: a title bar with a refresh button sits over a StateView wrapping a
 * pull-to-refresh scroll area, which holds banners, plan cards and an empty label in a
 * width-capped column. The plan list follows plansProvider, whose changes re-run showPlans to
 * rebuild every card. Unpaid orders are fetched separately through the panel adapter and turned
 * into widgets by an injected factory in placeBanners. refresh invalidates the plans, reloads the
 * orders and ignores overlapping calls, and fetchPending numbers its loads so only the latest
 * result lands.
 */
#include "pages/shop/plan_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/pull_refresh_area.h"
#include "components/state_view.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/shop/plan_card.h"
#include "pages/shop/plan_features.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"

namespace veyra {

namespace {

constexpr int kPlanPageMaxColumnWidth = 720;
// Orders whose status equals this are kept as unpaid and get a banner.
constexpr qint64 kPendingStatus = 0;

}  // namespace

// The scroll area, banner holder, plan layout and empty label start without a parent. Adding them
// to the column, the scroll area and the state view below gives them their owners.
PlanPage::PlanPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_title(new TextLabel(QStringLiteral("商店"), this))
    , m_refresh(new Button(QString(), ButtonVariant::text, this))
    , m_state(new StateView(this))
    , m_scroll(new PullRefreshArea)
    , m_banners(new QWidget)
    , m_plans(new QVBoxLayout)
    , m_empty(new TextLabel(QStringLiteral("暂无可用套餐"))) {
    setObjectName(QStringLiteral("planPage"));
    m_title->setFont(Theme::font(22, QFont::DemiBold));
    m_refresh->setIconName(QStringLiteral("refresh"));
    m_refresh->setAccessibleName(QStringLiteral("刷新"));
    m_refresh->setToolTip(QStringLiteral("刷新"));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(24, 16, 16, 4);
    bar->addWidget(m_title, 1);
    bar->addWidget(m_refresh);

    auto* bannerColumn = new QVBoxLayout(m_banners);
    bannerColumn->setContentsMargins(0, 0, 0, 0);
    bannerColumn->setSpacing(10);
    // Hidden until placeBanners adds at least one banner.
    m_banners->hide();
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(Theme::font(14));
    m_plans->setSpacing(12);

    auto* column = new QWidget;
    column->setMaximumWidth(kPlanPageMaxColumnWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(20, 8, 20, 96);
    columnLayout->setSpacing(12);
    columnLayout->addWidget(m_banners);
    columnLayout->addLayout(m_plans);
    columnLayout->addSpacing(60);
    columnLayout->addWidget(m_empty);
    columnLayout->addStretch(1);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(column);
    m_scroll->setWidget(holder);
    m_scroll->setAccessibleName(QStringLiteral("套餐列表"));
    m_state->setContent(m_scroll);
    m_state->setEmptyIcon(QStringLiteral("wifi_off"));

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addLayout(bar);
    frame->addWidget(m_state, 1);

    connect(m_refresh, &QPushButton::clicked, this, [this] { refresh(); });
    connect(m_scroll, &PullRefreshArea::refreshRequested, this, [this] { refresh(); });
    // Retry only invalidates the plans provider: it neither reloads unpaid orders nor sets the
    // refreshing state.
    connect(m_state, &StateView::retryRequested, this,
            [this] { m_container.plansProvider().invalidate(); });
    // The immediate showPlans call reflects whatever state the provider already holds.
    watchChanges(&m_container.plansProvider(), this, [this] { showPlans(); });
    showPlans();
    fetchPending();
    refreshColors();
}

void PlanPage::setPendingBannerFactory(PendingBannerFactory factory) {
    m_bannerFactory = std::move(factory);
    // Rebuilding here gives orders that were already fetched banners from the new factory.
    placeBanners();
}

QCoro::Task<> PlanPage::refresh() {
    // While a refresh is running, further calls finish at once without doing anything.
    if (m_refreshing) {
        co_return;
    }
    // The page can be deleted during the awaits below, so members are touched afterwards only if
    // this pointer survives.
    const QPointer<PlanPage> self(this);
    m_refreshing = true;
    m_scroll->setRefreshing(true);
    m_refresh->setBusy(true);
    FutureValue<QList<Plan>>& plans = m_container.plansProvider();
    plans.invalidate();
    // Orders are awaited before plans, so the two loads run one after the other.
    co_await fetchPending();
    try {
        // A failed plan load is swallowed because showPlans already puts the error into the state
        // view.
        co_await plans.future();
    } catch (const std::exception&) {
        // The list shows the failure itself.
    }
    if (!self) {
        co_return;
    }
    m_refreshing = false;
    m_scroll->setRefreshing(false);
    m_refresh->setBusy(false);
}

QCoro::Task<> PlanPage::fetchPending() {
    const QPointer<PlanPage> self(this);
    // Holding the adapter by shared_ptr keeps it alive across the await.
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    // Each call takes a new number. Example: load 1 is slow and load 2 finishes first; when load 1
    // returns, m_pendingLoads is 2, so its result is dropped.
    const quint64 load = ++m_pendingLoads;
    QList<Order> pending;
    try {
        for (const Order& order : co_await adapter->getOrders()) {
            if (order.status() == kPendingStatus) {
                pending.append(order);
            }
        }
    } catch (const std::exception&) {
        // The shop stays usable without its reminders.
        pending.clear();
    }
    // A slower earlier load must not replace what a later one found.
    if (!self || load != m_pendingLoads) {
        co_return;
    }
    m_pending = std::move(pending);
    placeBanners();
}

QList<PlanCard*> PlanPage::planCards() const {
    // Searches every PlanCard below the scroll content, not just the plan layout's direct items.
    return m_scroll->widget()->findChildren<PlanCard*>();
}

QString PlanPage::emptyText() const {
    // isVisibleTo checks visibility relative to the scroll content, so the text is reported even
    // while the page itself is hidden.
    return m_empty->isVisibleTo(m_scroll->widget()) ? m_empty->text() : QString();
}

void PlanPage::showPlans() {
    FutureValue<QList<Plan>>& plans = m_container.plansProvider();
    switch (plans.state()) {
        case FutureState::loading:
            // A reload that still has an older value keeps the current cards on screen, so the
            // spinner appears only on the first load. An error replaces the content even when an
            // older value exists.
            if (!plans.value()) {
                m_state->showLoading();
            }
            return;
        case FutureState::error:
            m_state->showError(plans.error().value_or(QString()));
            return;
        case FutureState::data:
            break;
    }
    // Each data update deletes all cards and rebuilds them.
    while (QLayoutItem* item = m_plans->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<Plan> sorted = sortedPlans(plans.value().value_or(QList<Plan>()));
    for (const Plan& plan : sorted) {
        auto* card = new PlanCard(plan);
        // The plan is captured by value, so the signal carries this card's plan however the list
        // changes later.
        connect(card, &QAbstractButton::clicked, this, [this, plan] { Q_EMIT planOpened(plan); });
        m_plans->addWidget(card);
    }
    m_empty->setVisible(sorted.isEmpty());
    m_state->showContent();
}

void PlanPage::placeBanners() {
    QLayout* column = m_banners->layout();
    // Banners are rebuilt from scratch on every placement.
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_bannerFactory) {
        const QPointer<PlanPage> self(this);
        for (const Order& order : m_pending) {
            // The callback holds a QPointer, so a banner calling it after the page is gone does
            // nothing.
            QWidget* banner = m_bannerFactory(order, [self] {
                if (self) {
                    self->fetchPending();
                }
            });
            // The factory may return null to skip an order.
            if (banner) {
                column->addWidget(banner);
            }
        }
    }
    m_banners->setVisible(column->count() > 0);
}

void PlanPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Colours come from the theme and are reapplied whenever the palette changes.
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void PlanPage::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    // Clears the background of the scroll area and of the content widget inside its viewport.
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                       "{ background: transparent; }"));
}

}  // namespace veyra
