#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace veyra {

// The panel's current announcement.
class Notice {
public:
    Notice(qint64 id, QString title, QString content);

    qint64 id() const { return m_id; }
    const QString& title() const { return m_title; }
    const QString& content() const { return m_content; }

    bool operator==(const Notice&) const = default;

private:
    qint64 m_id;
    QString m_title;
    QString m_content;
};

enum class TgNoticeCategory {
    maintenance,
    update,
    activity,
    announcement,
};

// One post of the operator's notice channel.
class TgNotice {
public:
    struct Fields {
        qint64 id = 0;
        QString content{};
        QStringList hashtags{};
        QDateTime date{};

        bool operator==(const Fields&) const = default;
    };

    explicit TgNotice(Fields fields);

    // "hashtags" may be a list of texts or a JSON text of one (anything else: no tags); "date"
    // is a date-time text, and parsedAt stands in when it is absent or unreadable. Throws
    // PanelFormatError on a mistyped "id", "content", "date", "message_id" or "views".
    static TgNotice fromJson(const Json& json, const QDateTime& parsedAt);
    static TgNotice fromJson(const Json& json);  // parsed now

    qint64 id() const { return m_fields.id; }
    const QString& content() const { return m_fields.content; }
    const QStringList& hashtags() const { return m_fields.hashtags; }
    const QDateTime& date() const { return m_fields.date; }

    TgNoticeCategory category() const;
    bool isUrgent() const;    // a maintenance notice
    QString title() const;    // the first line without its leading tag
    QString preview() const;  // the lines after the first; empty for a one-line post
    // "刚刚", "5 分钟前", "3 小时前", "2 天前", then the local date as "4月7日".
    QString timeAgo(const QDateTime& now) const;
    QString timeAgo() const;

    bool operator==(const TgNotice&) const = default;

private:
    Fields m_fields;
};

}  // namespace veyra
