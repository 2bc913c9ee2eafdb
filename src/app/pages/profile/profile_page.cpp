/*
 * Hosts the profile as a stack of four faces chosen by the session phase: loading, failure,
 * profile body, or empty when signed out. Any change in the session, plans, servers, statistics,
 * theme, locale or autostart provider calls rebuild. rebuild collects a ProfileView from those
 * providers and hands it to ProfileBody::display. The page owns the actions: it wires each menu
 * tile by its title, and runs the coroutines for refresh, logout, opening the panel and loading
 * the invite. Each coroutine guards against re-entry with a flag and checks a QPointer after each
 * await before touching the page.
 */
#include "pages/profile/profile_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/choice_dialog.h"
#include "components/confirm_dialog.h"
#include "components/pull_refresh_area.h"
#include "components/spinner.h"
#include "components/switch_row.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "core/error.h"
#include "pages/account/account_routes.h"
#include "pages/account/dialog_answer.h"
#include "pages/community/community_sheet.h"
#include "pages/invite/invite_sheet.h"
#include "pages/profile/about_dialog.h"
#include "pages/profile/profile_body.h"
#include "pages/profile/profile_cards.h"
#include "pages/shell/shell_navigator.h"
#include "pages/tickets/ticket_routes.h"
#include "panel/adapters/panel_adapter.h"
#include "platform/package_info.h"
#include "platform/url_opener.h"
#include "providers/app_container.h"

namespace veyra {

namespace {
constexpr int kNoticeMs = 4000;
constexpr int kSuccessMs = 2000;
// The dialog result that means "sign out"; the cancel action returns 0.
constexpr int kAnswerLeave = 1;

// The order must match the order in which the constructor adds the faces to the stack, because
// these values are used as stack indices.
enum Face { kLoadingFace, kFailureFace, kBodyFace, kEmptyFace };

// The order must match the option labels in showThemeDialog, because a chosen index maps straight
// to an entry here.
const QList<ThemeMode> kThemeModes = {ThemeMode::system, ThemeMode::light, ThemeMode::dark};
const QList<AppLocale> kLocales = {AppLocale::zh, AppLocale::en};

// The failure's text without the leading "Exception: " of wrapped failures.
QString refreshFailureText(const std::exception_ptr& failure) {
    // Only the first "Exception: " (11 characters) is removed, wherever it appears; for example,
    // "Exception: timeout" becomes "timeout".
    QString text = failureMessage(failure);
    const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
    if (at >= 0) {
        text.remove(at, 11);
    }
    return text;
}

QString appVersion(const AppContainer& container) {
    const auto& source = container.platform().packageInfo;
    // Empty when the platform has no package info source, so the About tile then shows just "v".
    return source ? source->packageInfo().version : QString();
}
}  // namespace

// The failure label, the refresh area and the body are created without a parent; the stack, the
// scroll area and the holder layout take ownership when they are added.
ProfilePage::ProfilePage(AppContainer& container, ShellNavigator& navigator, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_title(new TextLabel(QStringLiteral("我的"), this))
    , m_faces(new QStackedWidget(this))
    , m_failure(new TextLabel(QString()))
    , m_area(new PullRefreshArea)
    , m_body(new ProfileBody) {
    setObjectName(QStringLiteral("profilePage"));
    m_title->setFont(Theme::font(22, QFont::DemiBold));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(24, 16, 16, 4);
    bar->addWidget(m_title, 1);

    auto* loading = new QWidget;
    auto* spinner = new Spinner(36, loading);
    spinner->setAccessibleName(QStringLiteral("加载中"));
    (new QVBoxLayout(loading))->addWidget(spinner, 0, Qt::AlignCenter);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setFont(Theme::font(14));
    m_faces->addWidget(loading);
    m_faces->addWidget(m_failure);
    m_faces->addWidget(buildBodyArea());
    m_faces->addWidget(new QWidget);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addLayout(bar);
    frame->addWidget(m_faces, 1);

    // Tiles are wired before the first rebuild, because wiring looks them up by title in the body.
    wireTiles(navigator);
    AuthNotifier& session = m_container.authNotifierProvider();
    // Every watched provider triggers a full rebuild, so any change repaints the whole view from
    // current state.
    watchChanges(&session, this, [this] { rebuild(); });
    watchChanges(&m_container.plansProvider(), this, [this] { rebuild(); });
    watchChanges(&m_container.serversProvider(), this, [this] { rebuild(); });
    watchChanges(&m_container.userStatProvider(), this, [this] { rebuild(); });
    watchChanges(&m_container.themeModeProvider(), this, [this] { rebuild(); });
    watchChanges(&m_container.localeProvider(), this, [this] { rebuild(); });
    watchChanges(&m_container.autostartProvider(), this, [this] { rebuild(); });
    // Colours are applied before rebuild, so the first face is shown with the current scheme.
    refreshColors();
    rebuild();
}

QWidget* ProfilePage::buildBodyArea() {
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(m_body);
    m_area->setWidget(holder);
    m_area->setAccessibleName(QStringLiteral("我的"));
    // The viewport does not fill its background, so the page's background shows through;
    // refreshColors also makes the scroll area transparent.
    m_area->viewport()->setAutoFillBackground(false);
    // Both the pull gesture and the card's refresh button go to the same doRefresh, which ignores
    // a call made while one is already running.
    connect(m_area, &PullRefreshArea::refreshRequested, this, [this] { doRefresh(); });
    connect(m_body->userCard(), &UserCard::refreshRequested, this, [this] { doRefresh(); });
    return m_area;
}

void ProfilePage::wireTiles(ShellNavigator& navigator) {
    // The navigator may be destroyed before the page. Each navigation lambda holds a QPointer to
    // it and does nothing once it is gone.
    const QPointer<ShellNavigator> shell(&navigator);
    AppContainer* container = &m_container;
    // Looks a tile up by its exact title, so each string here must match a title that ProfileBody
    // creates.
    const auto onTile = [this](const QString& title, auto action) {
        connect(m_body->tile(title), &QAbstractButton::clicked, this, action);
    };
    onTile(QStringLiteral("套餐背包"), [shell, container] {
        if (shell) {
            openBackpackPage(*shell, *container);
        }
    });
    onTile(QStringLiteral("充值余额"), [shell, container] {
        if (shell) {
            openTopupPage(*shell, *container);
        }
    });
    onTile(QStringLiteral("我的订单"), [shell, container] {
        if (shell) {
            openOrderPage(*shell, *container);
        }
    });
    onTile(QStringLiteral("邀请好友"), [this] { showInviteDialog(); });
    onTile(QStringLiteral("社区"), [this] { showCommunitySheet(this, m_container); });
    onTile(QStringLiteral("工单支持"), [shell, container] {
        if (shell) {
            openTicketListPage(*shell, *container);
        }
    });
    onTile(QStringLiteral("在浏览器中打开面板"), [this] { openInBrowser(); });
    onTile(QStringLiteral("主题外观"), [this] { showThemeDialog(); });
    onTile(QStringLiteral("语言"), [this] { showLanguageDialog(); });
    onTile(QStringLiteral("关于 Veyra"), [this] { showAboutDialog(); });
    m_body->tile(QStringLiteral("关于 Veyra"))
        ->setValueText(QStringLiteral("v") + appVersion(m_container));
    connect(m_body->launchAtLoginRow(), &SwitchRow::toggled, this,
            [this](bool on) { setLaunchAtLogin(on); });
    connect(m_body->logoutButton(), &QPushButton::clicked, this, [this] { confirmLogout(); });
}

// Only the signed-in phase goes past the switch. Every other phase picks its face and leaves the
// body untouched.
void ProfilePage::rebuild() {
    AuthNotifier& session = m_container.authNotifierProvider();
    switch (session.phase()) {
        case SessionPhase::loading:
            m_faces->setCurrentIndex(kLoadingFace);
            return;
        case SessionPhase::error:
            // The failure face shows the session's error text, or an empty string when none was
            // recorded.
            m_failure->setText(session.error().value_or(QString()));
            m_faces->setCurrentIndex(kFailureFace);
            return;
        case SessionPhase::signedOut:
            m_faces->setCurrentIndex(kEmptyFace);
            return;
        case SessionPhase::signedIn:
            break;
    }
    const AuthState& state = *session.value();
    if (!state.user) {
        // Signed in from the stored token; the records are still on their way.
        m_faces->setCurrentIndex(kLoadingFace);
        return;
    }
    ProfileView view;
    view.user = *state.user;
    view.subscribe = state.subscribe;
    view.planName =
        profilePlanName(state.user, m_container.plansProvider().value().value_or(QList<Plan>()));
    // The node count is the number of loaded servers, or 0 while the list has no value.
    view.nodeCount = int(m_container.serversProvider().value().value_or(QList<Server>()).size());
    FutureValue<std::optional<UserStat>>& stat = m_container.userStatProvider();
    // Open tickets are set only when the statistics have loaded as data and a record is present.
    // Otherwise the field stays empty, which ProfileView treats as "not loaded".
    if (stat.state() == FutureState::data && stat.value() && *stat.value()) {
        view.openTickets = (*stat.value())->openTickets();
    }
    view.themeMode = m_container.themeModeProvider().state();
    view.locale = m_container.localeProvider().state();
    view.launchAtLogin = m_container.autostartProvider().state();
    // The current time goes in so that days left and expiry are computed against the moment of
    // display.
    m_body->display(view, QDateTime::currentDateTime());
    m_faces->setCurrentIndex(kBodyFace);
}

bool ProfilePage::isShowingBody() const {
    return m_faces->currentIndex() == kBodyFace;
}

bool ProfilePage::isShowingProgress() const {
    return m_faces->currentIndex() == kLoadingFace;
}

QString ProfilePage::failureText() const {
    return m_faces->currentIndex() == kFailureFace ? m_failure->text() : QString();
}

QCoro::Task<> ProfilePage::doRefresh() {
    // A refresh started while another is running is dropped.
    if (m_refreshing) {
        co_return;
    }
    const QPointer<ProfilePage> self(this);
    m_refreshing = true;
    m_area->setRefreshing(true);
    // Both refresh indicators are turned on so the user sees progress wherever the refresh was
    // started.
    m_body->userCard()->setRefreshing(true);
    std::exception_ptr failure;
    try {
        co_await m_container.authNotifierProvider().refreshOrThrow();
    } catch (...) {
        failure = std::current_exception();
    }
    // The page can be destroyed while the await is pending; after that, no member may be touched.
    if (!self) {
        co_return;
    }
    // The statistics are invalidated after every refresh attempt, whether it succeeded or failed.
    m_container.userStatProvider().invalidate();
    if (failure) {
        Toast::showError(this, QStringLiteral("刷新失败：") + refreshFailureText(failure),
                         kNoticeMs);
    } else {
        Toast::show(this, QStringLiteral("刷新成功"),
                    ToastOptions{ToastKind::normal, kSuccessMs, {}, {}});
    }
    // The flag and both indicators are reset only on this path, which runs after either toast.
    m_refreshing = false;
    m_area->setRefreshing(false);
    m_body->userCard()->setRefreshing(false);
}

QCoro::Task<> ProfilePage::confirmLogout() {
    if (m_loggingOut) {
        co_return;
    }
    const QPointer<ProfilePage> self(this);
    auto* dialog =
        new ConfirmDialog(this, QStringLiteral("确认退出"), QStringLiteral("确定要退出登录吗？"));
    dialog->addAction(QStringLiteral("取消"), ButtonVariant::text, 0);
    dialog->addAction(QStringLiteral("退出"), ButtonVariant::text, kAnswerLeave, true);
    // The flag is set before the dialog opens, so a second click while the dialog is up does
    // nothing; it is cleared again if the user does not confirm.
    m_loggingOut = true;
    const int answer = co_await askDialog(dialog);
    if (!self) {
        co_return;
    }
    if (answer != kAnswerLeave) {
        m_loggingOut = false;
        co_return;
    }
    // Ends the connection first (awaited), then the account; the shell goes with the session.
    AuthNotifier& session = m_container.authNotifierProvider();
    co_await session.logout();
    // The page may not survive the session ending, so the flag is reset only when the page still
    // exists.
    if (self) {
        m_loggingOut = false;
    }
}

void ProfilePage::showThemeDialog() {
    // The current mode's position in kThemeModes preselects the matching option, or -1 if the mode
    // is not in the list.
    const int current = int(kThemeModes.indexOf(m_container.themeModeProvider().state()));
    auto* dialog = new ChoiceDialog(
        this, QStringLiteral("主题外观"),
        {QStringLiteral("跟随系统"), QStringLiteral("浅色"), QStringLiteral("深色")}, current);
    AppContainer* container = &m_container;
    // The lambda captures the container, not the page. A result outside the list's range, as when
    // the dialog is dismissed without a choice, leaves the setting unchanged.
    connect(dialog, &ModalOverlay::finished, this, [container](int result) {
        if (result >= 0 && result < kThemeModes.size()) {
            container->themeModeProvider().set(kThemeModes.at(result));
        }
    });
    dialog->open();
}

void ProfilePage::showLanguageDialog() {
    const int current = int(kLocales.indexOf(m_container.localeProvider().state()));
    auto* dialog =
        new ChoiceDialog(this, QStringLiteral("语言"),
                         {localeLabel(AppLocale::zh), localeLabel(AppLocale::en)}, current);
    AppContainer* container = &m_container;
    // Same handling as the theme dialog: only an in-range result changes the locale.
    connect(dialog, &ModalOverlay::finished, this, [container](int result) {
        if (result >= 0 && result < kLocales.size()) {
            container->localeProvider().set(kLocales.at(result));
        }
    });
    dialog->open();
}

void ProfilePage::showAboutDialog() {
    veyra::showAboutDialog(this, m_container);
}

QCoro::Task<> ProfilePage::openInBrowser() {
    if (m_openingBrowser) {
        co_return;
    }
    const QPointer<ProfilePage> self(this);
    MenuTile* tile = m_body->tile(QStringLiteral("在浏览器中打开面板"));
    m_openingBrowser = true;
    tile->setBusy(true);
    // The adapter and opener are held by shared_ptr, so this coroutine keeps its own references to
    // them across the await.
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    const std::shared_ptr<UrlOpener> opener = m_container.platform().urlOpener;
    std::exception_ptr failure;
    try {
        // Only a web address goes to the desktop's opener, never a file or another program.
        const std::optional<QUrl> url = webAddress(co_await adapter->getQuickLoginUrl());
        if (!url) {
            throw AppError(QStringLiteral("无效链接"));
        }
        // Fails when no opener is configured or when it reports that the address could not be
        // opened.
        if (!opener || !opener->open(*url)) {
            throw AppError(QStringLiteral("无法打开浏览器"));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    // The busy state is cleared before the error toast, whether the open succeeded or failed.
    m_openingBrowser = false;
    tile->setBusy(false);
    if (failure) {
        Toast::showError(this, errMsg(failure), kNoticeMs);
    }
}

QCoro::Task<> ProfilePage::showInviteDialog() {
    if (m_loadingInvite) {
        co_return;
    }
    const QPointer<ProfilePage> self(this);
    MenuTile* tile = m_body->tile(QStringLiteral("邀请好友"));
    m_loadingInvite = true;
    tile->setBusy(true);
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    std::optional<InviteInfo> info;
    std::exception_ptr failure;
    try {
        // The optional is filled only on success, so after the failure check below it always holds
        // a value.
        info.emplace(co_await adapter->getInviteInfo());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    m_loadingInvite = false;
    tile->setBusy(false);
    if (failure) {
        Toast::showError(this, errMsg(failure), kNoticeMs);
        co_return;
    }
    // The sheet is shown only if the page is still visible, so a reply that arrives after the user
    // has left the page shows nothing.
    if (isVisible()) {
        showInviteSheet(this, *info);
    }
}

void ProfilePage::setLaunchAtLogin(bool on) {
    AutostartNotifier& autostart = m_container.autostartProvider();
    // A toggle that already matches the stored state does nothing, so only a real change calls
    // toggle().
    if (autostart.state() == on) {
        return;
    }
    if (!autostart.toggle()) {
        // On failure the switch goes back to the actual state without emitting toggled, so this
        // handler is not called again.
        m_body->launchAtLoginRow()->setCheckedSilently(autostart.state());
        Toast::showError(this, QStringLiteral("开机启动设置失败"), kNoticeMs);
    }
}

void ProfilePage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void ProfilePage::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_failure->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    // Clears the backgrounds of the scroll area and its inner widgets, which goes with the
    // viewport that does not fill its own background.
    m_area->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                       "{ background: transparent; }"));
}

}  // namespace veyra
