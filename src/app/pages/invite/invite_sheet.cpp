#include "pages/invite/invite_sheet.h"

namespace veyra {

void showInviteSheet(QWidget*, const InviteInfo&) {}

}  // namespace veyra
