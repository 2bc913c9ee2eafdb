#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

#include "pages/profile/profile_format.h"

namespace veyra {

class Button;
class MenuTile;
class SectionFrame;
class StatCard;
class SwitchRow;
class UserCard;

// Everything the signed-in profile shows, gathered from the providers.
struct ProfileView {
    UserInfo user{UserInfo::Fields{}};
    std::optional<SubscribeInfo> subscribe;
    QString planName;
    int nodeCount = 0;
    // Support tickets in progress; absent when the statistics did not load.
    std::optional<qint64> openTickets;
    ThemeMode themeMode = ThemeMode::system;
    AppLocale locale = AppLocale::zh;
    bool launchAtLogin = false;
};

// The signed-in profile: the user card, the four statistics, the menu sections and the
// sign-out button. It only shows; the page wires the actions.
class ProfileBody : public QWidget {
    Q_OBJECT
public:
    explicit ProfileBody(QWidget* parent = nullptr);

    void display(const ProfileView& view, const QDateTime& now);

    UserCard* userCard() const { return m_card; }
    const QList<StatCard*>& stats() const { return m_stats; }
    const QList<SectionFrame*>& sections() const { return m_sections; }
    // The menu tile with that title, or null.
    MenuTile* tile(const QString& title) const;
    SwitchRow* launchAtLoginRow() const { return m_launchAtLogin; }
    Button* logoutButton() const { return m_logout; }

private:
    MenuTile* addTile(SectionFrame* section, const QString& icon, QRgb color, const QString& title);

    UserCard* m_card;
    QList<StatCard*> m_stats;
    QList<SectionFrame*> m_sections;
    QList<MenuTile*> m_tiles;
    SwitchRow* m_launchAtLogin;
    Button* m_logout;
};

}  // namespace veyra
