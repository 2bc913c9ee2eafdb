#pragma once

#include <QString>

class QWidget;

namespace veyra {

class Button;
class SignInScaffold;

// The round outlined arrow at the top of a pushed sign-in screen that closes it.
Button* addBackButton(SignInScaffold* scaffold);
// The centred line at the bottom of a pushed screen: a question ("已有账号？") and the text
// button "返回登录" that closes it.
Button* addBackToLoginRow(SignInScaffold* scaffold, const QString& question);

}  // namespace veyra
