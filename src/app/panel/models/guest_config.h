#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

namespace veyra {

// A community link of the guest configuration: a title, a subtitle, an address and an icon
// (an icon name or an image address).
class CommunityLink {
public:
    struct Fields {
        QString title{};
        QString subtitle{};
        QString url{};
        QString icon = QStringLiteral("link");

        bool operator==(const Fields&) const = default;
    };

    explicit CommunityLink(Fields fields);

    // Keys "title", "subtitle", "url", "icon", each optional; throws PanelFormatError on a
    // value that is not a text.
    static CommunityLink fromJson(const Json& json);

    const QString& title() const { return m_fields.title; }
    const QString& subtitle() const { return m_fields.subtitle; }
    const QString& url() const { return m_fields.url; }
    const QString& icon() const { return m_fields.icon; }

    const Fields& fields() const { return m_fields; }

    bool operator==(const CommunityLink&) const = default;

private:
    Fields m_fields;
};

// The panel's public configuration, as far as the app uses it.
class GuestConfig {
public:
    explicit GuestConfig(QList<CommunityLink> community);

    const QList<CommunityLink>& community() const { return m_community; }

    bool operator==(const GuestConfig&) const = default;

private:
    QList<CommunityLink> m_community;
};

}  // namespace veyra
