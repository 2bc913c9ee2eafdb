/*
 * Three pure form checks, each returning an error text, or an empty QString when the value passes.
 */
#include "pages/login/field_checks.h"

namespace veyra {

namespace {
constexpr qsizetype kMinimumPasswordLength = 6;
}  // namespace

QString checkEmail(const QString& text) {
    // The only e-mail rule is that '@' appears somewhere in the text.
    return text.contains(u'@') ? QString() : QStringLiteral("请输入有效邮箱");
}

QString checkPassword(const QString& text) {
    // size counts UTF-16 code units, so "12345" fails and "123456" passes.
    return text.size() >= kMinimumPasswordLength ? QString() : QStringLiteral("密码不能少于6位");
}

QString checkVerificationCode(const QString& text) {
    return text.isEmpty() ? QStringLiteral("请输入验证码") : QString();
}

}  // namespace veyra
