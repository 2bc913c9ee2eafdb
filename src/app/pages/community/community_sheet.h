#pragma once

class QWidget;

namespace veyra {

class AppContainer;

// Opens the community links sheet over context's window; it follows communityLinksProvider.
void showCommunitySheet(QWidget* context, AppContainer& container);

}  // namespace veyra
