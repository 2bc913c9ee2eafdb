#include "pages/community/community_sheet.h"

namespace veyra {

void showCommunitySheet(QWidget*, AppContainer&) {}

}  // namespace veyra
