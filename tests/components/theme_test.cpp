/*
 * Tests the colour scheme derived from the theme's seed colour, and the Theme helpers built on it.
 * kLight and kDark are built once from the seed, and the tests check that the two differ, that the
 * primary roles keep the seed's hue, and that each text role meets a minimum contrast on its
 * background. The Theme tests cover resolving light, dark and system modes against a desktop
 * palette, choosing a CJK sans family from the installed names, emboldening the regular face for
 * heavy weights (measured by the share of ink drawn), and copying scheme roles into a QPalette.
 */
#include <gmock/gmock.h>

#include "components/color_scheme.h"
#include "components/theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

namespace veyra {
namespace {

// These are built at namespace scope from the same seed; the second argument picks the dark
// scheme.
const ColorScheme kLight = ColorScheme::fromSeed(QColor::fromRgba(Theme::kSeedColor), false);
const ColorScheme kDark = ColorScheme::fromSeed(QColor::fromRgba(Theme::kSeedColor), true);

TEST(ColorSchemeTest, LightAndDarkDifferWhereItShows) {
    EXPECT_FALSE(kLight.dark);
    EXPECT_TRUE(kDark.dark);
    EXPECT_NE(kLight.primary, kDark.primary);
    EXPECT_NE(kLight.surface, kDark.surface);
    EXPECT_NE(kLight.onSurface, kDark.onSurface);
    // lightness() runs from 0 to 255, so the light surface is near white and the dark surface is
    // near black.
    EXPECT_GT(kLight.surface.lightness(), 200);
    EXPECT_LT(kDark.surface.lightness(), 50);
}

TEST(ColorSchemeTest, PrimaryKeepsTheSeedHue) {
    const double seedHue = TonalPalette::hueOf(QColor::fromRgba(Theme::kSeedColor));
    for (const ColorScheme* scheme : {&kLight, &kDark}) {
        // In both schemes, primary and primaryContainer must stay within 12 degrees of the seed's
        // hue.
        EXPECT_NEAR(TonalPalette::hueOf(scheme->primary), seedHue, 12.0);
        EXPECT_NEAR(TonalPalette::hueOf(scheme->primaryContainer), seedHue, 12.0);
    }
}

TEST(ColorSchemeTest, TextRolesAreReadableOnTheirBackgrounds) {
    struct Pair {
        const char* name;
        // Pointers to members let a single table pick the text role and the background role out of
        // either scheme.
        QColor ColorScheme::*text;
        QColor ColorScheme::*background;
        // The minimums are 7.0 for body text on the surface, 4.5 for the other text pairs, and 3.0
        // for primary and error used as accents on the surface.
        double minimum;
    };
    const Pair pairs[] = {
        {"onSurface/surface", &ColorScheme::onSurface, &ColorScheme::surface, 7.0},
        {"onSurface/surfaceContainerHighest", &ColorScheme::onSurface,
         &ColorScheme::surfaceContainerHighest, 4.5},
        {"onSurfaceVariant/surfaceContainer", &ColorScheme::onSurfaceVariant,
         &ColorScheme::surfaceContainer, 4.5},
        {"onPrimary/primary", &ColorScheme::onPrimary, &ColorScheme::primary, 4.5},
        {"onPrimaryContainer/primaryContainer", &ColorScheme::onPrimaryContainer,
         &ColorScheme::primaryContainer, 4.5},
        {"onSecondaryContainer/secondaryContainer", &ColorScheme::onSecondaryContainer,
         &ColorScheme::secondaryContainer, 4.5},
        {"onError/error", &ColorScheme::onError, &ColorScheme::error, 4.5},
        {"onErrorContainer/errorContainer", &ColorScheme::onErrorContainer,
         &ColorScheme::errorContainer, 4.5},
        {"onInverseSurface/inverseSurface", &ColorScheme::onInverseSurface,
         &ColorScheme::inverseSurface, 4.5},
        {"primary/surface", &ColorScheme::primary, &ColorScheme::surface, 3.0},
        {"error/surface", &ColorScheme::error, &ColorScheme::surface, 3.0},
    };
    for (const ColorScheme* scheme : {&kLight, &kDark}) {
        for (const Pair& pair : pairs) {
            // Every pair is checked in both schemes, and a failure names the pair and the scheme.
            EXPECT_GE(contrastRatio(scheme->*pair.text, scheme->*pair.background), pair.minimum)
                << pair.name << (scheme->dark ? " (dark)" : " (light)");
        }
    }
}

TEST(ColorSchemeTest, ContrastRatioSpansOneToTwentyOne) {
    // The ratio does not depend on argument order: black and white give 21 either way, and two
    // identical greys give exactly 1.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0, 1e-9);
}

TEST(ThemeTest, ModeResolvesAgainstTheDesktopPalette) {
    // Only the Window colour is set. System mode follows how dark it is, so 0xF0 grey counts as
    // light and 0x2A2A2E as dark, while the explicit modes ignore the desktop.
    QPalette lightDesktop;
    lightDesktop.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    QPalette darkDesktop;
    darkDesktop.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2E));
    struct Case {
        ThemeMode mode;
        const QPalette* desktop;
        bool dark;
    };
    const Case cases[] = {
        {ThemeMode::light, &darkDesktop, false},
        {ThemeMode::dark, &lightDesktop, true},
        {ThemeMode::system, &lightDesktop, false},
        {ThemeMode::system, &darkDesktop, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Theme::resolvesToDark(c.mode, *c.desktop), c.dark)
            << themeModeName(c.mode).toStdString();
    }
}

TEST(ThemeTest, PrefersNotoSansScThenAnotherCjkSans) {
    struct Case {
        QStringList installed;
        QString expected;
    };
    // NotoSansSC wins over Noto Sans CJK SC, which comes next, then another CJK sans is accepted,
    // and a list holding only a CJK serif yields an empty string.
    const Case cases[] = {
        {{QStringLiteral("DejaVu Sans"), QStringLiteral("NotoSansSC"),
          QStringLiteral("Noto Sans CJK SC")},
         QStringLiteral("NotoSansSC")},
        {{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")},
         QStringLiteral("Noto Sans CJK SC")},
        {{QStringLiteral("WenQuanYi Micro Hei")}, QStringLiteral("WenQuanYi Micro Hei")},
        {{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Serif CJK SC")}, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Theme::pickFontFamily(c.installed), c.expected)
            << c.installed.join(u',').toStdString();
    }
}

// The share of dark pixels in the text drawn with the font, black on white.
double inkOf(const QFont& font, const QString& text) {
    // Grayscale8 stores one byte per pixel, so each scanline byte is that pixel's grey level.
    QImage image(200, 60, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // 255 − grey measures darkness, so white adds 0 and black adds 255.
            ink += 255 - line[x];
        }
    }
    // Dividing by the largest ink the image can hold gives 0.0 for a blank image and 1.0 for a
    // fully black one.
    return static_cast<double>(ink) / (255.0 * image.width() * image.height());
}

TEST(ThemeTest, EmphasisIsTheRegularFaceEmboldened) {
    Theme::applyScheme(*qApp, kLight);
    // The test uses the family that actually resolves at size 14, and skips when that family has
    // no regular style.
    const QString family = QFontInfo(Theme::font(14)).family();
    const QString regular = Theme::regularStyleOf(family);
    if (regular.isEmpty()) {
        GTEST_SKIP() << "no font family with a regular style is installed";
    }
    const QString text = QStringLiteral("登录 Veyra");
    const double normalInk = inkOf(Theme::font(26), text);
    for (QFont::Weight weight : {QFont::DemiBold, QFont::Bold, QFont::Black}) {
        const QFont emphasised = Theme::font(26, weight);
        // Drawn from the regular face: the bold file stays closed.
        EXPECT_EQ(QFontInfo(emphasised).styleName(), regular) << weight;
        // An emphasised font must lay down more than 15 % more ink than the regular font at the
        // same size.
        EXPECT_GT(inkOf(emphasised, text), normalInk * 1.15) << weight;
    }
    // Below DemiBold the regular face is drawn as it is.
    EXPECT_LT(inkOf(Theme::font(26, QFont::Medium), text), normalInk * 1.05);
}

TEST(ThemeTest, PaletteCarriesTheSchemeRoles) {
    // The dark scheme is used, so the checks cover more than a default palette: Window, WindowText
    // and Highlight take surface, onSurface and primary.
    const QPalette palette = Theme::paletteFor(kDark);
    EXPECT_EQ(palette.color(QPalette::Window), kDark.surface);
    EXPECT_EQ(palette.color(QPalette::WindowText), kDark.onSurface);
    EXPECT_EQ(palette.color(QPalette::Highlight), kDark.primary);
}

}  // namespace
}  // namespace veyra
