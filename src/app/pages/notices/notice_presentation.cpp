/*
 * Maps notice data to the labels and colours used by tiles and the detail dialog. All functions
 * are pure and share no state.
 */
#include "pages/notices/notice_presentation.h"

#include <QRegularExpression>

namespace veyra {

NoticeCategoryTag noticeCategoryTag(TgNoticeCategory category) {
    switch (category) {
        case TgNoticeCategory::maintenance:
            return {QStringLiteral("维护通知"), QColor(0xFFE53935)};
        case TgNoticeCategory::update:
            return {QStringLiteral("系统更新"), QColor(0xFF1E88E5)};
        case TgNoticeCategory::activity:
            return {QStringLiteral("活动"), QColor(0xFF43A047)};
        case TgNoticeCategory::announcement:
            // The announcement category leaves the switch and takes the grey "公告" default after
            // it.
            break;
    }
    return {QStringLiteral("公告"), QColor(0xFF757575)};
}

QString noticeTileTitle(const TgNotice& notice) {
    const QString title = notice.title();
    return title.isEmpty() ? notice.content() : title;
}

QString noticeDetailTitle(const TgNotice& notice) {
    const QString title = notice.title();
    return title.isEmpty() ? QStringLiteral("通知") : title;
}

QString noticeDetailBody(const QString& content) {
    // The tag needs at least one non-space character after "#", so a lone "#" stays. Example: "#维护
    // 今晚停机" becomes "今晚停机". Only the first tag is removed, and text that does not start with "#"
    // is only trimmed.
    static const QRegularExpression leadingTag(QStringLiteral("^#\\S+\\s*"));
    QString body = content;
    const QRegularExpressionMatch match = leadingTag.match(body);
    if (match.hasMatch()) {
        body.remove(0, match.capturedLength());
    }
    return body.trimmed();
}

}  // namespace veyra
