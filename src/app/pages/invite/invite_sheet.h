#pragma once

class QWidget;

namespace veyra {

class InviteInfo;

// Opens the invitation sheet over context's window with what the panel returned.
void showInviteSheet(QWidget* context, const InviteInfo& info);

}  // namespace veyra
