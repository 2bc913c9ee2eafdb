/*
 * Lays out the profile page from top to bottom: user card, a row of four stat cards, three titled
 * sections of menu tiles (with a launch-at-login switch in the app section), and a logout button.
 * The constructor records the stat cards in order and every tile in `m_tiles`. `display` fills
 * them from a `ProfileView`. It picks stat cards by index and tiles by their title text, so it
 * depends on the order and titles used in the constructor.
 */
#include "pages/profile/profile_body.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/card.h"
#include "components/switch_row.h"
#include "pages/profile/profile_cards.h"

namespace veyra {

namespace {
// Keeps the button clear of the floating navigation bar.
constexpr int kProfileBodyBottomGap = 96;
// The body stops growing past this width on wide windows.
constexpr int kProfileBodyMaxWidth = 680;
}  // namespace

ProfileBody::ProfileBody(QWidget* parent)
    : QWidget(parent)
    , m_card(new UserCard(this))
    , m_launchAtLogin(new SwitchRow(QStringLiteral("开机启动")))
    , m_logout(new Button(QStringLiteral("退出登录"), ButtonVariant::outlined, this)) {
    setObjectName(QStringLiteral("profileBody"));
    setMaximumWidth(kProfileBodyMaxWidth);
    auto* statsRow = new QHBoxLayout;
    statsRow->setSpacing(10);
    // This order fixes the indices `display` uses: 0 days, 1 traffic, 2 nodes, 3 balance.
    for (const QString& label : {QStringLiteral("剩余天数"), QStringLiteral("已用流量"),
                                 QStringLiteral("可用节点"), QStringLiteral("账户余额")}) {
        auto* stat = new StatCard(label, this);
        statsRow->addWidget(stat, 1);
        m_stats.append(stat);
    }

    auto* account = new SectionFrame(QStringLiteral("账户"), this);
    auto* support = new SectionFrame(QStringLiteral("支持"), this);
    auto* app = new SectionFrame(QStringLiteral("应用"), this);
    // Their order here is the order they are stacked in the column below.
    m_sections = {account, support, app};
    addTile(account, QStringLiteral("inventory"), 0xFF5C6BC0, QStringLiteral("套餐背包"));
    addTile(account, QStringLiteral("wallet"), 0xFF43A047, QStringLiteral("充值余额"));
    addTile(account, QStringLiteral("shopping_bag"), 0xFF1E88E5, QStringLiteral("我的订单"));
    // `addTile` returns the tile, so this badge is set at creation.
    addTile(account, QStringLiteral("gift"), 0xFFF4511E, QStringLiteral("邀请好友"))
        ->setBadgeText(QStringLiteral("赚佣金"), true);
    addTile(support, QStringLiteral("hub"), 0xFF8E24AA, QStringLiteral("社区"));
    addTile(support, QStringLiteral("headset"), 0xFF00897B, QStringLiteral("工单支持"));
    addTile(support, QStringLiteral("globe"), 0xFF3949AB, QStringLiteral("在浏览器中打开面板"));
    addTile(app, QStringLiteral("tune"), 0xFF6D4C41, QStringLiteral("主题外观"));
    addTile(app, QStringLiteral("flag"), 0xFF039BE5, QStringLiteral("语言"));
    m_launchAtLogin->setIconName(QStringLiteral("power"));
    m_launchAtLogin->setAccessibleName(QStringLiteral("开机启动"));
    m_launchAtLogin->switchButton()->setAccessibleName(QStringLiteral("开机启动"));
    // Added between the language and about tiles, so the switch sits in that place in the app
    // section.
    app->addRow(m_launchAtLogin);
    addTile(app, QStringLiteral("info"), 0xFF546E7A, QStringLiteral("关于 Veyra"));

    m_logout->setDestructive(true);
    m_logout->setAccessibleName(QStringLiteral("退出登录"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, kProfileBodyBottomGap);
    column->setSpacing(16);
    column->addWidget(m_card);
    column->addLayout(statsRow);
    for (SectionFrame* section : m_sections) {
        column->addWidget(section);
    }
    column->addWidget(m_logout);
    column->addStretch(1);
}

MenuTile* ProfileBody::addTile(SectionFrame* section, const QString& icon, QRgb color,
                               const QString& title) {
    // `QRgb` carries alpha in its top byte, and `fromRgba` keeps it.
    auto* tile = new MenuTile(icon, QColor::fromRgba(color), title);
    section->addRow(tile);
    m_tiles.append(tile);
    return tile;
}

// A linear search by displayed text that returns the first match, or null when no tile has that
// title.
MenuTile* ProfileBody::tile(const QString& title) const {
    for (MenuTile* tile : m_tiles) {
        if (tile->text() == title) {
            return tile;
        }
    }
    return nullptr;
}

void ProfileBody::display(const ProfileView& view, const QDateTime& now) {
    // The figures are derived once from user, subscription and `now`, and shared by the card and
    // the stats.
    const ProfileFigures figures = profileFigures(view.user, view.subscribe, now);
    m_card->display(view.user, view.planName, figures);
    m_stats.at(0)->setValue(daysStat(figures.daysLeft, figures.expired));
    m_stats.at(1)->setValue(usedStat(figures.used));
    m_stats.at(2)->setValue({QString::number(view.nodeCount), QStringLiteral("个")});
    m_stats.at(3)->setValue(balanceStat(view.user.balance()));
    // A badge appears only when a count is known and at least 1: 3 gives "3条进行中", while 0 or no
    // count clears it.
    const bool inProgress = view.openTickets && *view.openTickets >= 1;
    tile(QStringLiteral("工单支持"))
        ->setBadgeText(inProgress ? QString::number(*view.openTickets) + QStringLiteral("条进行中")
                                  : QString());
    // Value texts come from the view on each call, so theme and language changes show on the next
    // `display`.
    tile(QStringLiteral("主题外观"))->setValueText(themeModeLabel(view.themeMode));
    tile(QStringLiteral("语言"))->setValueText(localeLabel(view.locale));
    m_launchAtLogin->setCheckedSilently(view.launchAtLogin);
}

}  // namespace veyra
