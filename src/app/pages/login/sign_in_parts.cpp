#include "pages/login/sign_in_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/theme.h"
#include "pages/login/sign_in_scaffold.h"

namespace veyra {

namespace {
constexpr int kBackButtonSide = 40;
}  // namespace

Button* addBackButton(SignInScaffold* scaffold) {
    auto* back = new Button(QString(), ButtonVariant::outlined, scaffold->columnWidget());
    back->setObjectName(QStringLiteral("backButton"));
    back->setIconName(QStringLiteral("arrow_back"));
    back->setToolTip(QStringLiteral("返回"));
    back->setFixedSize(kBackButtonSide, kBackButtonSide);
    scaffold->column()->addWidget(back, 0, Qt::AlignLeft);
    return back;
}

Button* addBackToLoginRow(SignInScaffold* scaffold, const QString& question) {
    auto* row = new QWidget(scaffold->columnWidget());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* label =
        scaffold->makeLabel(question, Theme::font(14), &ColorScheme::onSurfaceVariant, row);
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

}  // namespace veyra
