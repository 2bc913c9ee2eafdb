#pragma once

#include "backend/panel_context.h"
#include "backend/panel_router.h"

namespace veyra::demo {

// Support tickets, answered at once by a stand-in staff member, the panel's announcement and the
// notice channel's posts.
class SupportApi {
public:
    // The author id of staff replies: never an account's id.
    static constexpr int64_t kStaffUserId = 1;

    explicit SupportApi(PanelContext& context) : m_context(context) {}

    void addRoutes(PanelRouter& router);

private:
    PanelAnswer tickets(const DemoAccount& account) const;
    PanelAnswer detail(const PanelCall& call, const DemoAccount& account);
    PanelAnswer reply(const PanelCall& call, const DemoAccount& account);
    PanelAnswer create(const PanelCall& call, const DemoAccount& account);
    static PanelAnswer announcement();
    static PanelAnswer channelNotices();
    void addMessage(DemoTicket& ticket, int64_t userId, const QString& content);

    PanelContext& m_context;
};

}  // namespace veyra::demo
