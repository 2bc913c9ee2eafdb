/*
 * Maps a link's icon field to a badge style, decodes downloaded icon bytes into an image, and
 * checks the address a link opens. communityIconStyle tests exact names in turn, then an http
 * prefix, then falls back to the link icon. decodeIconImage tries the toolkit's raster readers
 * before an SVG render, and communityLinkTarget refuses any address that fails strict parsing or
 * has no scheme.
 */
#include "pages/community/community_icons.h"

#include <QPainter>
#include <QSvgRenderer>

namespace veyra {

namespace {

constexpr int kSvgPixels = 64;
const QColor kTelegramBlue(0x2A, 0xAB, 0xEE);
const QColor kRed(0xF4, 0x43, 0x36);
const QColor kTwitterBlack(0x1A, 0x1A, 0x1A);
const QColor kTiktokBlack(0x01, 0x01, 0x01);
const QColor kInstagramPink(0xE1, 0x30, 0x6C);
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kBlueGrey(0x60, 0x7D, 0x8B);

}  // namespace

CommunityIconStyle communityIconStyle(const QString& icon) {
    using Kind = CommunityIconStyle::Kind;
    // The link icon also stands behind the glyph, and behind an image until it loads.
    const QString link = QStringLiteral("link");
    if (icon == u"telegram") {
        return {Kind::icon, QStringLiteral("send"), {}, kTelegramBlue, {}};
    }
    if (icon == u"group") {
        return {Kind::icon, QStringLiteral("group"), {}, kTelegramBlue, {}};
    }
    if (icon == u"youtube") {
        return {Kind::icon, QStringLiteral("play_circle"), {}, kRed, {}};
    }
    if (icon == u"twitter") {
        return {Kind::glyph, link, QStringLiteral("𝕏"), kTwitterBlack, {}};
    }
    if (icon == u"tiktok") {
        return {Kind::icon, QStringLiteral("music_note"), {}, kTiktokBlack, {}};
    }
    if (icon == u"instagram") {
        return {Kind::icon, QStringLiteral("camera"), {}, kInstagramPink, {}};
    }
    if (icon == u"email") {
        return {Kind::icon, QStringLiteral("mail"), {}, kTeal, {}};
    }
    // Checked after the names, so only an unknown value with this prefix becomes an image; an
    // address starting with https matches as well.
    if (icon.startsWith(u"http")) {
        return {Kind::image, link, {}, kBlueGrey, QUrl(icon)};
    }
    return {Kind::icon, link, {}, kBlueGrey, {}};
}

QImage decodeIconImage(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return {};
    }
    QImage image = QImage::fromData(bytes);
    if (!image.isNull()) {
        return image;
    }
    // Only what claims to be SVG goes to the SVG reader, which complains about anything else.
    if (!bytes.contains("<svg")) {
        return {};
    }
    QSvgRenderer svg(bytes);
    if (!svg.isValid()) {
        return {};
    }
    // The SVG is drawn into a transparent square of kSvgPixels on each side, whatever its own
    // size.
    image = QImage(kSvgPixels, kSvgPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

std::optional<QUrl> communityLinkTarget(const QString& url) {
    // Surrounding spaces are trimmed first; an address such as t.me/x has no scheme, parses as
    // relative and is refused.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative()) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace veyra
