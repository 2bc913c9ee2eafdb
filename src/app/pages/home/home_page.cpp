/*
 * Builds the home tab as a two-face stack: face 0 holds only a spinner, and face 1 holds the top
 * bar over a pull-to-refresh scroll area with the banner slot, connection card, plan cards and
 * traffic card. refreshBody re-reads the auth notifier on every change and picks the face and
 * which plan cards are visible. planName starts watching the shop's plan list only the first time
 * a user record lacks a plan name. refresh and renew are coroutines that block re-entry with a
 * flag and check a QPointer after each await, because the page can be destroyed while they are
 * suspended.
 */
#include "pages/home/home_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/pull_refresh_area.h"
#include "components/spinner.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "pages/home/home_actions.h"
#include "pages/home/home_format.h"
#include "pages/home/plan_cards.h"
#include "pages/home/tunnel_card.h"
#include "providers/app_container.h"

namespace veyra {

namespace {
constexpr int kTopGap = 20;
constexpr int kNarrowMargin = 16;
// Keeps the last card clear of the floating navigation bar.
constexpr int kBottomGap = 96;
}  // namespace

// The refresh button and subscribe card are created inside buildTopBar and buildBody, so the
// connects below must come after those calls. refreshBody runs once at the end so the face matches
// the session before any change is signalled.
HomePage::HomePage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_faces(new QStackedLayout(this))
    , m_spinner(new Spinner(36))
    , m_content(new QWidget) {
    setObjectName(QStringLiteral("homePage"));
    auto* loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_spinner->setAccessibleName(QStringLiteral("加载中"));
    // Index 0 is the loading face; isShowingProgress and refreshBody both rely on this order.
    m_faces->addWidget(loading);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    column->addWidget(buildBody(), 1);
    // Index 1 is the content face.
    m_faces->addWidget(m_content);

    connect(m_refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    connect(m_subscribeCard, &SubscribeCard::renewRequested, this, &HomePage::renew);
    // Every change of the session, including a switch into or out of its loading state, rebuilds
    // the body.
    watchChanges(&m_container.authNotifierProvider(), this, [this] { refreshBody(); });
    refreshColors();
    refreshBody();
}

QWidget* HomePage::buildTopBar() {
    auto* bar = new QWidget;
    m_title = new TextLabel(QStringLiteral("Veyra"), bar);
    m_title->setFont(Theme::font(22, QFont::Bold));
    m_refreshButton = new Button(QStringLiteral("刷新"), ButtonVariant::text, bar);
    m_refreshButton->setIconName(QStringLiteral("refresh"));
    m_refreshButton->setAccessibleName(QStringLiteral("刷新"));
    m_bellSlot = new QHBoxLayout;
    m_bellSlot->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 12, 12, 4);
    row->setSpacing(4);
    row->addWidget(m_title);
    row->addStretch(1);
    row->addWidget(m_refreshButton);
    row->addLayout(m_bellSlot);
    return bar;
}

QWidget* HomePage::buildBody() {
    m_scroll = new PullRefreshArea;
    m_scroll->setAccessibleName(QStringLiteral("主页"));
    m_scroll->viewport()->setAutoFillBackground(false);
    connect(m_scroll, &PullRefreshArea::refreshRequested, this, [this] { refresh(); });
    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("homeColumn"));
    m_column->setAutoFillBackground(false);

    m_bannerSlot = new QVBoxLayout;
    m_bannerSlot->setContentsMargins(0, 0, 0, 0);
    m_tunnelCard = new TunnelCard(m_container, m_column);
    m_noSubscribeCard = new NoSubscribeCard(m_column);
    m_subscribeCard = new SubscribeCard(m_container, m_column);
    m_trafficGap = new QWidget(m_column);
    m_trafficGap->setFixedHeight(16);
    m_trafficCard = new TrafficCard(m_column);

    auto* column = new QVBoxLayout(m_column);
    // These side margins last only until the first viewport resize, when placeColumn replaces
    // them.
    column->setContentsMargins(kNarrowMargin, kTopGap, kNarrowMargin, 0);
    column->setSpacing(0);
    column->addLayout(m_bannerSlot);
    column->addWidget(m_tunnelCard);
    column->addSpacing(20);
    column->addWidget(m_noSubscribeCard);
    column->addWidget(m_subscribeCard);
    column->addWidget(m_trafficGap);
    column->addWidget(m_trafficCard);
    // The fixed gap keeps the last card above the bar, and the stretch after it keeps short
    // content at the top instead of spreading the cards apart.
    column->addSpacing(kBottomGap);
    column->addStretch(1);
    m_scroll->setWidget(m_column);
    // Resizes of the viewport drive placeColumn, not resizes of the page, so the column is centred
    // in the width the viewport actually has.
    m_scroll->viewport()->installEventFilter(this);
    return m_scroll;
}

// The previous bell is only deleted later and leaves the slot when it is destroyed. A null bell
// just clears the slot.
void HomePage::setBell(QWidget* bell) {
    if (m_bell) {
        m_bell->deleteLater();
    }
    m_bell = bell;
    if (bell) {
        m_bellSlot->addWidget(bell);
        bell->show();
    }
}

// Unlike setBell, this takes and deletes every layout item in the slot right away, so the old
// banner leaves the layout at once even though the widget itself is deleted later.
void HomePage::setUrgentBanner(QWidget* banner) {
    if (m_banner) {
        m_banner->deleteLater();
    }
    while (QLayoutItem* item = m_bannerSlot->takeAt(0)) {
        delete item;
    }
    m_banner = banner;
    if (banner) {
        // Reparenting to the column before adding keeps the banner inside the scrolled content.
        banner->setParent(m_column);
        m_bannerSlot->addWidget(banner);
        banner->show();
    }
}

bool HomePage::isShowingProgress() const {
    return m_faces->currentIndex() == 0;
}

// The loading face appears only while the session is loading and no subscription is known yet, so
// a reload over a known subscription keeps the content on screen. Example: the first sign-in,
// still loading with no value, shows face 0; a pull refresh over an existing subscription stays on
// face 1.
void HomePage::refreshBody() {
    AuthNotifier& session = m_container.authNotifierProvider();
    const bool loading = session.state() == FutureState::loading;
    const std::optional<AuthState>& state = session.value();
    const std::optional<SubscribeInfo> subscribe =
        state ? state->subscribe : std::optional<SubscribeInfo>();
    const std::optional<UserInfo> user = state ? state->user : std::optional<UserInfo>();
    if (loading && !subscribe) {
        m_faces->setCurrentIndex(0);
        return;
    }
    m_faces->setCurrentIndex(1);

    // A transfer allowance below 1 byte counts as no plan, so a zero quota shows the warning card
    // instead of the plan and traffic cards.
    const bool hasPlan = subscribe && subscribe->transferEnable() >= 1;
    m_noSubscribeCard->setVisible(!hasPlan);
    m_subscribeCard->setVisible(hasPlan);
    m_trafficGap->setVisible(hasPlan);
    m_trafficCard->setVisible(hasPlan);
    // m_planId is updated before the early return, so renew never works from a stale id.
    m_planId = user ? user->planId() : std::nullopt;
    if (!hasPlan) {
        return;
    }
    m_subscribeCard->setPlan(planName(user), user ? user->expiredAt() : std::nullopt,
                             subscribe->resetDay());
    // Used traffic is upload plus download.
    m_trafficCard->setTraffic(subscribe->u() + subscribe->d(), subscribe->transferEnable());
}

// Without a user, with a record that already names its class, or without a plan id, the shop list
// cannot help. planNameFor then gets an empty list and the plans provider is never touched.
std::optional<QString> HomePage::planName(const std::optional<UserInfo>& user) {
    if (!user || user->className() || !user->planId()) {
        return planNameFor(user, {});
    }
    // Only a user record without a plan name needs the shop's list.
    FutureValue<QList<Plan>>& plans = m_container.plansProvider();
    // The watch is installed only once. A later load of the plan list rebuilds the body with the
    // shop's name, and a second watch would rebuild it twice per change.
    if (!m_watchingPlans) {
        m_watchingPlans = true;
        watchChanges(&plans, this, [this] { refreshBody(); });
    }
    return planNameFor(user, plans.value().value_or(QList<Plan>()));
}

QCoro::Task<> HomePage::refresh() {
    if (m_refreshing) {
        co_return;
    }
    // The coroutine may resume after the page is gone; the QPointer is null then, and no member is
    // touched.
    const QPointer<HomePage> self(this);
    m_refreshing = true;
    m_refreshButton->setBusy(true);
    m_scroll->setRefreshing(true);
    co_await refreshHome(m_container);
    if (!self) {
        co_return;
    }
    m_refreshing = false;
    m_refreshButton->setBusy(false);
    m_scroll->setRefreshing(false);
}

// When the plans provider holds no value yet and there is a plan id, renew awaits the provider's
// future; otherwise it uses whatever list is held, which may be empty. m_renewing is set only
// around that await, so it blocks a second tap only while the shop is loading.
QCoro::Task<> HomePage::renew() {
    if (m_renewing) {
        co_return;
    }
    QList<Plan> plans = m_container.plansProvider().value().value_or(QList<Plan>());
    if (!m_container.plansProvider().value() && m_planId) {
        const QPointer<HomePage> self(this);
        m_renewing = true;
        try {
            plans = co_await m_container.plansProvider().future();
        } catch (const std::exception&) {
            // A shop that cannot be read is a plan that is not in it.
        }
        if (!self) {
            co_return;
        }
        m_renewing = false;
    }
    const RenewChoice choice = chooseRenewal(m_planId, plans);
    switch (choice.kind) {
        case RenewChoice::Kind::nothing:
            co_return;
        case RenewChoice::Kind::notInShop:
            Toast::show(this, QStringLiteral("请前往「商店」页面选择套餐续费"),
                        ToastOptions{ToastKind::normal, kNoticeMs, {}, {}});
            co_return;
        case RenewChoice::Kind::noPeriod:
            Toast::show(this, QStringLiteral("该套餐暂无可购买周期"),
                        ToastOptions{ToastKind::normal, kNoticeMs, {}, {}});
            co_return;
        case RenewChoice::Kind::checkout:
            // Both optionals are dereferenced without checks, so chooseRenewal must fill plan and
            // period for a checkout choice.
            Q_EMIT checkoutRequested(*choice.plan, *choice.period);
            co_return;
    }
}

bool HomePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        placeColumn();
    }
    // The event is always passed on and never consumed here.
    return QWidget::eventFilter(watched, event);
}

// Wide viewports get equal side margins that hold the column at kMaxContentWidth; narrower ones
// keep kNarrowMargin. Example: a width of 1000 gives (1000 - 680) / 2 = 160 on each side, and a
// width of 600 gives 16.
void HomePage::placeColumn() {
    const int width = m_scroll->viewport()->width();
    const int side = width > kMaxContentWidth ? (width - kMaxContentWidth) / 2 : kNarrowMargin;
    m_column->layout()->setContentsMargins(side, kTopGap, side, 0);
}

void HomePage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

// The two stylesheets make the scroll area and the column transparent, so the page's own
// background shows through.
void HomePage::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_column->setStyleSheet(QStringLiteral("#homeColumn { background: transparent; }"));
}

}  // namespace veyra
