/*
 * Turns channel-post JSON into TgNotice values and derives what the notice list shows from the
 * stored fields: a category from the hashtags, a title and preview from the content lines, and a
 * relative age from the date. fromJson does all type checking through JsonRead, so a TgNotice
 * always holds defaults rather than missing values. The derived getters recompute on each call.
 */
#include "panel/models/notice.h"

#include "panel/models/json_read.h"

#include <QRegularExpression>

namespace veyra {

namespace {

// Either every element is a text or the result is empty: one non-text entry discards the whole
// list rather than keeping the texts before it.
QStringList stringsOf(const Json& list) {
    QStringList strings;
    if (!list.is_array()) {
        return strings;
    }
    for (const Json& entry : list) {
        if (!entry.is_string()) {
            return {};
        }
        strings.append(toQString(entry.get_ref<const std::string&>()));
    }
    return strings;
}

// A list of texts, or a JSON text holding one; anything else (an unreadable text included) is
// no tags at all.
QStringList hashtagsOf(const Json* value) {
    if (!value) {
        return {};
    }
    // Parsing runs with exceptions off, so an unreadable text yields a discarded value that is not
    // an array and gives no tags.
    if (value->is_string()) {
        const Json decoded = Json::parse(value->get_ref<const std::string&>(), nullptr, false);
        return stringsOf(decoded);
    }
    return stringsOf(*value);
}

// ISO 8601 with "T" or a space between date and time; without a zone it is local time.
QDateTime parseDateTime(const QString& text) {
    QString iso = text.trimmed();
    // Position 10 is the separator after a "YYYY-MM-DD" date, so "YYYY-MM-DD hh:mm:ss" becomes
    // "YYYY-MM-DDThh:mm:ss" for the ISO parser; an unreadable text gives an invalid QDateTime.
    if (iso.size() > 10 && iso.at(10) == u' ') {
        iso[10] = u'T';
    }
    return QDateTime::fromString(iso, Qt::ISODateWithMs);
}

// Splitting keeps empty parts, so even empty content gives one empty line and callers may take the
// first element.
QStringList linesOf(const QString& content) {
    return content.split(u'\n');
}

}  // namespace

Notice::Notice(qint64 id, QString title, QString content)
    : m_id(id), m_title(std::move(title)), m_content(std::move(content)) {}

TgNotice::TgNotice(Fields fields) : m_fields(std::move(fields)) {}

TgNotice TgNotice::fromJson(const Json& json, const QDateTime& parsedAt) {
    const JsonRead in(json, QStringLiteral("TgNotice"));
    // These keys are not kept, but a present value of the wrong type still makes the record fail.
    in.checkInt("message_id");
    in.checkInt("views");
    const std::optional<QString> dateText = in.readOptionalString("date");
    QDateTime date = dateText ? parseDateTime(*dateText) : QDateTime();
    // Covers both an absent date and a text the parser could not read.
    if (!date.isValid()) {
        date = parsedAt;
    }
    return TgNotice({
        .id = in.readInt("id", 0),
        .content = in.readString("content", QString()),
        .hashtags = hashtagsOf(in.find("hashtags")),
        .date = date,
    });
}

TgNotice TgNotice::fromJson(const Json& json) {
    return fromJson(json, QDateTime::currentDateTime());
}

TgNoticeCategory TgNotice::category() const {
    // Tags are searched as one joined text, so a tag that merely contains a keyword matches. The
    // checks run in order, so a post tagged for both maintenance and an update counts as
    // maintenance.
    const QString tags = m_fields.hashtags.join(u' ');
    const auto mentions = [&tags](const char16_t* a, const char16_t* b) {
        return tags.contains(QString::fromUtf16(a)) || tags.contains(QString::fromUtf16(b));
    };
    if (mentions(u"维护", u"故障")) {
        return TgNoticeCategory::maintenance;
    }
    if (mentions(u"更新", u"系统")) {
        return TgNoticeCategory::update;
    }
    if (mentions(u"活动", u"促销")) {
        return TgNoticeCategory::activity;
    }
    return TgNoticeCategory::announcement;
}

bool TgNotice::isUrgent() const {
    return category() == TgNoticeCategory::maintenance;
}

QString TgNotice::title() const {
    // Removes only one leading "#tag" and the spaces after it: "#tag Server down" gives "Server
    // down", while a second tag stays.
    static const QRegularExpression leadingTag(QStringLiteral("^#\\S+\\s*"));
    QString first = linesOf(m_fields.content).constFirst().trimmed();
    return first.remove(leadingTag).trimmed();
}

QString TgNotice::preview() const {
    QStringList lines = linesOf(m_fields.content);
    // A post without a line break has no preview.
    if (lines.size() < 2) {
        return {};
    }
    lines.removeFirst();
    return lines.join(u'\n').trimmed();
}

QString TgNotice::timeAgo(const QDateTime& now) const {
    // A date later than now gives a negative count and falls into the first branch. Divisions
    // round down: 150 seconds gives 2 minutes, 7199 seconds 1 hour.
    const qint64 seconds = m_fields.date.secsTo(now);
    if (seconds < 60) {
        return QStringLiteral("刚刚");
    }
    if (seconds < 60 * 60) {
        return QString::number(seconds / 60) + QStringLiteral(" 分钟前");
    }
    if (seconds < 24 * 60 * 60) {
        return QString::number(seconds / (60 * 60)) + QStringLiteral(" 小时前");
    }
    if (seconds < 30 * 24 * 60 * 60) {
        return QString::number(seconds / (24 * 60 * 60)) + QStringLiteral(" 天前");
    }
    // From 30 days on, only the month and day are shown, taken in local time.
    const QDate local = m_fields.date.toLocalTime().date();
    return QString::number(local.month()) + u'月' + QString::number(local.day()) + u'日';
}

QString TgNotice::timeAgo() const {
    return timeAgo(QDateTime::currentDateTime());
}

}  // namespace veyra
