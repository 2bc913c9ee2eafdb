#pragma once

#include <memory>
#include <optional>

#include "components/bottom_sheet.h"
#include "panel/models/invite_info.h"

namespace veyra {

class Clipboard;
class InviteCopyTile;
class InviteStatChip;

// Opens the invitation sheet over context's window with what the panel returned.
void showInviteSheet(QWidget* context, const InviteInfo& info);

// "邀请好友": the gift text when there is one, the two statistics, the link and the code to
// copy when the account has them, and the rebates earned. It opens at 72 % of the window's
// height; its handle drags it between 40 % and 92 %.
class InviteSheet : public BottomSheet {
    Q_OBJECT
public:
    static constexpr double kOpenShare = 0.72;
    static constexpr double kLowestShare = 0.40;
    static constexpr double kHighestShare = 0.92;

    InviteSheet(QWidget* anchor, const InviteInfo& info, std::shared_ptr<Clipboard> clipboard);

    QWidget* giftBox() const { return m_gift; }
    QList<InviteStatChip*> statChips() const;
    InviteCopyTile* linkTile() const { return m_link; }
    InviteCopyTile* codeTile() const { return m_code; }
    // One row per rebate; empty without records.
    QList<QWidget*> paybackRows() const { return m_paybacks; }
    double heightShare() const { return m_share; }

protected:
    QRect panelGeometry(qreal progress) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();
    QWidget* buildBody(const InviteInfo& info);
    QWidget* buildGiftBox(const QString& text, QWidget* parent);
    QWidget* buildPaybackRow(const InvitePayback& payback, QWidget* parent);

    std::shared_ptr<Clipboard> m_clipboard;
    QWidget* m_gift = nullptr;
    InviteCopyTile* m_link = nullptr;
    InviteCopyTile* m_code = nullptr;
    QList<QWidget*> m_paybacks;
    double m_share = kOpenShare;
    std::optional<int> m_dragFrom;
    double m_shareAtDrag = kOpenShare;
};

}  // namespace veyra
