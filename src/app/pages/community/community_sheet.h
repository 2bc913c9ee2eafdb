#pragma once

#include <QList>

#include "components/bottom_sheet.h"

class QScrollArea;
class QVBoxLayout;

namespace veyra {

class AppContainer;
class CommunityRow;
class Spinner;
class TextLabel;

// Opens the community links sheet over context's window; it follows communityLinksProvider.
void showCommunitySheet(QWidget* context, AppContainer& container);

// "社区": a spinner while the links load, "加载失败" or "暂无社区链接" when there are none to
// show, else one row per link, separated by hairlines. A row opens its address in the system's
// handler (browser, chat client, mail program); an address that does not parse does nothing.
class CommunitySheet : public BottomSheet {
    Q_OBJECT
public:
    CommunitySheet(QWidget* anchor, AppContainer& container);

    QList<CommunityRow*> rows() const;
    // The notice shown instead of rows ("加载失败", "暂无社区链接"), or empty.
    QString noticeText() const;
    bool isLoadingLinks() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void clearBody();
    void openLink(const CommunityRow* row);

    AppContainer& m_container;
    QScrollArea* m_scroll;
    QWidget* m_body;
    QVBoxLayout* m_column;
    Spinner* m_spinner = nullptr;
    TextLabel* m_notice = nullptr;
};

}  // namespace veyra
