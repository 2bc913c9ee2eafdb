#pragma once

#include "components/bottom_sheet.h"

#include <QList>
#include <QPointer>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace veyra {

class AppContainer;
class Button;
class NoticeTile;

// The channel's notices in a sheet: unread count and "全部已读" in the header, then the list.
// Every change of the read set shows at once in the header and the tiles.
class NoticePanelSheet : public BottomSheet {
    Q_OBJECT
public:
    NoticePanelSheet(QWidget* anchor, AppContainer& container);

    QList<NoticeTile*> tiles() const;
    Button* markAllReadButton() const { return m_markAll; }
    // The unread badge's text; empty while it is hidden.
    QString unreadBadgeText() const;
    // The text of the loading/failed/empty face; empty while the list shows.
    QString stateText() const;

private:
    void rebuildList();
    void refreshReadState();
    void openNotice(NoticeTile* tile);
    void showMessage(const QString& iconName, const QString& text);

    AppContainer& m_container;
    QLabel* m_unreadBadge;
    Button* m_markAll;
    QStackedWidget* m_faces;
    QWidget* m_loading;
    QWidget* m_message;
    QLabel* m_messageIcon;
    QLabel* m_messageText;
    QWidget* m_list;
    QVBoxLayout* m_listColumn;
};

// Opens the notice panel over the window of anchor.
NoticePanelSheet* showNoticePanel(QWidget* anchor, AppContainer& container);

}  // namespace veyra
