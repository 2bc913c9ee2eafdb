#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

namespace veyra {

// How a community link's badge looks, from its icon field.
struct CommunityIconStyle {
    enum class Kind { icon, glyph, image };
    Kind kind = Kind::icon;
    // The icon to draw; for an image, the one shown until it loads and if it fails.
    QString iconName;
    QString glyph;  // for Kind::glyph
    QColor color;
    QUrl imageUrl;  // for Kind::image
};

// The known names (telegram, group, youtube, twitter, tiktok, instagram, email), an address that
// starts with "http" (an image), and the link icon for anything else.
CommunityIconStyle communityIconStyle(const QString& icon);

// A picture from downloaded bytes in any format the toolkit reads, SVG included; a null image
// when they are not one.
QImage decodeIconImage(const QByteArray& bytes);

// The address a row opens: only an absolute address that parses; none for anything else.
std::optional<QUrl> communityLinkTarget(const QString& url);

}  // namespace veyra
