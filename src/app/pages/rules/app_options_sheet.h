#pragma once

#include "components/bottom_sheet.h"
#include "pages/rules/server_picker_sheet.h"
#include "providers/app_route.h"

#include <QList>
#include <QPointer>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace veyra {

class AppContainer;
class Button;
class RadioRow;
class Switch;
class TapArea;
class TextField;

// The options of one per-application route. It edits a working copy (action, enabled flag,
// domains, node choice) taken when it opens: "保存" stores it, "删除" removes the route at
// once, and the close button leaves everything as it was.
class AppOptionsSheet : public BottomSheet {
    Q_OBJECT
public:
    AppOptionsSheet(QWidget* anchor, AppContainer& container, const AppRoute& route);

    // The route as it would be saved now.
    AppRoute workingRoute() const;

    QToolButton* dismissButton() const { return m_dismiss; }
    Switch* enabledSwitch() const { return m_enabled; }
    QString enabledSubtitle() const;
    RadioRow* proxyChoice() const { return m_proxy; }
    RadioRow* directChoice() const { return m_direct; }
    TapArea* nodeRow() const { return m_nodeRow; }
    QString nodeSubtitle() const;
    QToolButton* followButton() const { return m_follow; }
    TapArea* domainsToggle() const { return m_domainsToggle; }
    bool domainsExpanded() const { return m_expanded; }
    TextField* domainField() const { return m_domainField; }
    Button* domainAddButton() const { return m_domainAdd; }
    // The remove controls of the listed domains, in order (only while expanded).
    QList<QToolButton*> domainRemoveButtons() const;
    Button* deleteButton() const { return m_delete; }
    Button* saveButton() const { return m_save; }
    // The node picker while it is open.
    ServerPickerSheet* picker() const { return m_picker; }

private:
    QWidget* buildHeader();
    QWidget* buildEnabledRow();
    void openPicker();
    void addDomain();
    void refresh();
    void rebuildDomainList();

    AppContainer& m_container;
    AppRoute m_route;
    QString m_action;
    bool m_enabledValue;
    QStringList m_domains;
    std::optional<qint64> m_serverId;
    std::optional<QString> m_serverName;
    bool m_expanded = false;

    QToolButton* m_dismiss = nullptr;
    Switch* m_enabled = nullptr;
    QLabel* m_enabledSubtitle = nullptr;
    RadioRow* m_proxy = nullptr;
    RadioRow* m_direct = nullptr;
    TapArea* m_nodeRow = nullptr;
    QLabel* m_nodeSubtitle = nullptr;
    QToolButton* m_follow = nullptr;
    TapArea* m_domainsToggle = nullptr;
    QLabel* m_domainsTitle = nullptr;
    QLabel* m_domainsArrow = nullptr;
    QWidget* m_domainsBody = nullptr;
    QVBoxLayout* m_domainRows = nullptr;
    TextField* m_domainField = nullptr;
    Button* m_domainAdd = nullptr;
    Button* m_delete = nullptr;
    Button* m_save = nullptr;
    QPointer<ServerPickerSheet> m_picker;
};

}  // namespace veyra
