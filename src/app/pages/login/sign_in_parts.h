#pragma once

#include <QString>

class QWidget;

namespace veyra {

class Button;
class SignInScaffold;
class TextField;
struct LogoMarkStyle;

// The height of a sign-in screen's full-width buttons, and the gap between its fields.
inline constexpr int kMainButtonHeight = 48;
inline constexpr int kSignInFieldGap = 12;

// The round outlined arrow at the top of a pushed sign-in screen that closes it.
Button* addBackButton(SignInScaffold* scaffold);
// The centred line at the bottom of a pushed screen: a question ("已有账号？") and the text
// button "返回登录" that closes it.
Button* addBackToLoginRow(SignInScaffold* scaffold, const QString& question);
// The top of a pushed screen: the back button, its mark, title and subtitle. Returns the back
// button.
Button* addPushedPageHeader(SignInScaffold* scaffold, const LogoMarkStyle& mark,
                            const QString& title, const QString& subtitle);
// The e-mail field ("emailField") with its mail icon and check, added to the column.
TextField* addEmailField(SignInScaffold* scaffold, const QString& hint);
// A hidden-text password field ("passwordField") with its lock icon, eye and check.
TextField* addPasswordField(SignInScaffold* scaffold, const QString& hint);
// The screen's main filled button ("submitButton" unless renamed).
Button* addSubmitButton(SignInScaffold* scaffold, const QString& text);

}  // namespace veyra
