#pragma once

#include "pages/rules/custom_rules_section.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QToolButton;

namespace veyra {

class AppContainer;
class DefaultRulesSection;
class LanProxySection;
class RulesTransfer;
class TunModeSection;

// The rules tab: TUN mode, the custom rules and per-application routes with their backup, the
// built-in rules and LAN sharing, on one scrolling page. Everything it edits is stored at once;
// a notice says that a running connection picks changes up only when it reconnects.
class RulesPage : public QWidget {
    Q_OBJECT
public:
    RulesPage(AppContainer& container, QWidget* parent = nullptr);

    static QString helpText();

    QToolButton* helpButton() const { return m_help; }
    bool connectedNoticeShown() const;
    TunModeSection* tunSection() const { return m_tun; }
    CustomRulesSection* customRules() const { return m_custom; }
    DefaultRulesSection* defaultRules() const { return m_defaults; }
    LanProxySection* lanSection() const { return m_lan; }
    QScrollArea* scrollArea() const { return m_scroll; }

    void openHelp();
    void openAddAppSheet();
    void openCustomAppDialog();
    void openAppOptions(const AppRoute& route);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Builds the sections afresh (after a theme change), keeping the custom rules' state.
    void rebuild();
    void refreshNotice();

    AppContainer& m_container;
    CustomRulesState m_customState;
    RulesTransfer* m_transfer;
    QScrollArea* m_scroll;
    QToolButton* m_help = nullptr;
    QWidget* m_notice = nullptr;
    TunModeSection* m_tun = nullptr;
    CustomRulesSection* m_custom = nullptr;
    DefaultRulesSection* m_defaults = nullptr;
    LanProxySection* m_lan = nullptr;
    bool m_rebuilding = false;
};

}  // namespace veyra
