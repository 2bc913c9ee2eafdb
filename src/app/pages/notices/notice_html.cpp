/*
 * Turns announcement HTML into plain text with a fixed sequence of regex and literal replacements.
 * Structural tags become newlines or bullets, every remaining tag is dropped, entities are
 * decoded, and blank runs are collapsed. The patterns are function statics, so each is compiled
 * once.
 */
#include "pages/notices/notice_html.h"

#include <QRegularExpression>

namespace veyra {

namespace {

QRegularExpression caseless(const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

QString stripNoticeHtml(const QString& html) {
    static const QRegularExpression lineBreak = caseless(QStringLiteral("<br\\s*/?>"));
    static const QRegularExpression listItemOpen = caseless(QStringLiteral("<li[^>]*>"));
    static const QRegularExpression listItemClose = caseless(QStringLiteral("</li>"));
    static const QRegularExpression paragraphOpen = caseless(QStringLiteral("<p[^>]*>"));
    static const QRegularExpression paragraphClose = caseless(QStringLiteral("</p>"));
    // This runs after the structural patterns. Run earlier, it would erase <br>, <li> and <p>
    // before they could become line breaks or bullets.
    static const QRegularExpression anyTag(QStringLiteral("<[^>]+>"));
    static const QRegularExpression blankRun(QStringLiteral("\\n{3,}"));

    QString text = html;
    text.replace(lineBreak, QStringLiteral("\n"));
    text.replace(listItemOpen, QStringLiteral("• "));
    text.replace(listItemClose, QStringLiteral("\n"));
    text.replace(paragraphOpen, QString());
    text.replace(paragraphClose, QStringLiteral("\n"));
    // Tags are removed before entities are decoded, so "&lt;b&gt;" ends as the literal text "<b>"
    // instead of being stripped as a tag.
    text.replace(anyTag, QString());
    // In this order, so an escaped entity ("&amp;lt;") ends as the character it names.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // Example: "a<br><br><br><br>b" has become "a\n\n\n\nb" by here and ends as "a\n\nb", a single
    // empty line between the two.
    text.replace(blankRun, QStringLiteral("\n\n"));
    return text.trimmed();
}

}  // namespace veyra
