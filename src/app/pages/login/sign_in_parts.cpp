/*
 * Builders for the pieces the signed-out screens share. Each creates its widget under the
 * scaffold's column widget and appends it to the scaffold's column, so calls must come in
 * top-to-bottom order. Each returns the created control so the screen can connect to it. Labels go
 * through the scaffold so that they follow theme changes.
 */
#include "pages/login/sign_in_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/text_field.h"
#include "components/theme.h"
#include "pages/login/field_checks.h"
#include "pages/login/logo_mark.h"
#include "pages/login/sign_in_scaffold.h"

namespace veyra {

namespace {
constexpr int kBackButtonSide = 40;
}  // namespace

// Parented to the column widget and added with left alignment, so it sits at the column's top-left
// corner instead of stretching across.
Button* addBackButton(SignInScaffold* scaffold) {
    auto* back = new Button(QString(), ButtonVariant::outlined, scaffold->columnWidget());
    back->setObjectName(QStringLiteral("backButton"));
    back->setIconName(QStringLiteral("arrow_back"));
    back->setToolTip(QStringLiteral("返回"));
    back->setAccessibleName(QStringLiteral("返回"));
    back->setFixedSize(kBackButtonSide, kBackButtonSide);
    scaffold->column()->addWidget(back, 0, Qt::AlignLeft);
    return back;
}

// Two stretches of equal factor flank the label and button and split the spare width, so the pair
// stays centred as one group.
Button* addBackToLoginRow(SignInScaffold* scaffold, const QString& question) {
    auto* row = new QWidget(scaffold->columnWidget());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* label =
        scaffold->makeLabel(question, Theme::font(14), &ColorScheme::onSurfaceVariant, row);
    // Overrides the word wrap that makeLabel turns on, so the question stays on one line beside
    // the button.
    label->setWordWrap(false);
    auto* back = new Button(QStringLiteral("返回登录"), ButtonVariant::text, row);
    back->setObjectName(QStringLiteral("backToLoginButton"));
    layout->addStretch(1);
    layout->addWidget(label);
    layout->addWidget(back);
    layout->addStretch(1);
    scaffold->column()->addWidget(row);
    return back;
}

// The column's own spacing is zero, so these explicit gaps (8, 16, 6 and 28 pixels) set all the
// vertical spacing between the back button, mark, title, subtitle and whatever the caller adds
// next.
Button* addPushedPageHeader(SignInScaffold* scaffold, const LogoMarkStyle& mark,
                            const QString& title, const QString& subtitle) {
    QVBoxLayout* column = scaffold->column();
    Button* back = addBackButton(scaffold);
    column->addSpacing(8);
    column->addWidget(new LogoMark(mark, scaffold->columnWidget()), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    scaffold->addLabel(title, Theme::font(26, QFont::Bold), &ColorScheme::onSurface);
    column->addSpacing(6);
    scaffold->addLabel(subtitle, Theme::font(14), &ColorScheme::onSurfaceVariant);
    column->addSpacing(28);
    return back;
}

TextField* addEmailField(SignInScaffold* scaffold, const QString& hint) {
    auto* field = new TextField(hint, scaffold->columnWidget());
    field->setObjectName(QStringLiteral("emailField"));
    field->setLeadingIcon(QStringLiteral("mail"));
    // Only a hint to the platform input method, such as an on-screen keyboard's layout; it does
    // not filter what is typed.
    field->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    field->setCheck(checkEmail);
    scaffold->column()->addWidget(field);
    return field;
}

TextField* addPasswordField(SignInScaffold* scaffold, const QString& hint) {
    auto* field = new TextField(hint, scaffold->columnWidget());
    field->setObjectName(QStringLiteral("passwordField"));
    field->setLeadingIcon(QStringLiteral("lock"));
    field->setPasswordMode(true);
    field->setCheck(checkPassword);
    scaffold->column()->addWidget(field);
    return field;
}

Button* addSubmitButton(SignInScaffold* scaffold, const QString& text) {
    auto* button = new Button(text, ButtonVariant::filled, scaffold->columnWidget());
    button->setObjectName(QStringLiteral("submitButton"));
    // Fixed to kMainButtonHeight (48) while the width follows the column.
    button->setFixedHeight(kMainButtonHeight);
    scaffold->column()->addWidget(button);
    return button;
}

}  // namespace veyra
