/*
 * Builds the window-close question: not dismissible, with a text-style quit action and a filled
 * background action, each tagged with its result code.
 */
#include "pages/shell/quit_choice_dialog.h"

namespace veyra {

QuitChoiceDialog::QuitChoiceDialog(QWidget* anchor)
    : ConfirmDialog(anchor, QStringLiteral("退出 Veyra"), QStringLiteral("选择操作方式")) {
    setDismissible(false);
    m_quit = addAction(QStringLiteral("退出应用"), ButtonVariant::text, kQuit, true);
    m_background = addAction(QStringLiteral("后台运行"), ButtonVariant::filled, kRunInBackground);
}

}  // namespace veyra
