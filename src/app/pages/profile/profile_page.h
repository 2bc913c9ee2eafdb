#pragma once

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace veyra {

class AppContainer;
class ProfileBody;
class PullRefreshArea;
class ShellNavigator;

// The "我的" tab: the signed-in account and the menu to every account feature. It follows the
// session, the plans, the node list, the ticket statistics and the appearance settings; a pull,
// F5 or the card's "刷新" reloads the session and reports how that went.
class ProfilePage : public QWidget {
    Q_OBJECT
public:
    ProfilePage(AppContainer& container, ShellNavigator& navigator, QWidget* parent = nullptr);

    PullRefreshArea* refreshArea() const { return m_area; }
    ProfileBody* body() const { return m_body; }
    bool isShowingBody() const;
    bool isShowingProgress() const;
    // The session's failure as shown when it could not be worked out; empty otherwise.
    QString failureText() const;
    bool isRefreshing() const { return m_refreshing; }

    // Reloads the session and the ticket count: "刷新成功", or "刷新失败：" with the reason.
    QCoro::Task<> doRefresh();
    QCoro::Task<> confirmLogout();
    void showThemeDialog();
    void showLanguageDialog();
    void showAboutDialog();
    QCoro::Task<> openInBrowser();
    QCoro::Task<> showInviteDialog();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildBodyArea();
    void wireTiles(ShellNavigator& navigator);
    void rebuild();
    void setLaunchAtLogin(bool on);
    void refreshColors();

    AppContainer& m_container;
    QLabel* m_title;
    QStackedWidget* m_faces;
    QLabel* m_failure;
    PullRefreshArea* m_area;
    ProfileBody* m_body;
    bool m_refreshing = false;
    bool m_loggingOut = false;
    bool m_openingBrowser = false;
    bool m_loadingInvite = false;
};

}  // namespace veyra
