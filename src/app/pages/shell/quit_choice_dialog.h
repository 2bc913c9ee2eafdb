#pragma once

#include "components/confirm_dialog.h"

namespace veyra {

// What closing the window asks: "退出 Veyra" / "选择操作方式", with "退出应用" (kQuit) and
// "后台运行" (kRunInBackground). Only its two buttons close it: no outside click, no Escape.
class QuitChoiceDialog : public ConfirmDialog {
    Q_OBJECT
public:
    static constexpr int kQuit = 1;
    static constexpr int kRunInBackground = 0;

    explicit QuitChoiceDialog(QWidget* anchor);

    Button* quitButton() const { return m_quit; }
    Button* backgroundButton() const { return m_background; }

private:
    Button* m_quit;
    Button* m_background;
};

}  // namespace veyra
