/*
 * Derives a full colour scheme from one seed colour. The seed's hue and chroma are read in CIELAB,
 * and tonal palettes at fixed chromas are built around that hue. Each role takes one tone from a
 * palette, with separate tones for light and dark. TonalPalette::tone turns lightness, hue and
 * chroma back into sRGB, lowering chroma by bisection until the colour fits the gamut.
 * contrastRatio compares two colours by relative luminance.
 */
#include "components/color_scheme.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veyra {

namespace {

// CIELAB (D65) is close enough to the perceptual model Material uses: L* is the tone, and hue
// and chroma are read in the a*b* plane.
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteY = 1.0;
constexpr double kWhiteZ = 1.08883;
constexpr double kPi = 3.14159265358979323846;

// This removes the sRGB transfer curve, mapping an encoded channel in [0, 1] to linear light.
double linearize(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double delinearize(double channel) {
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1.0 / 2.4) - 0.055;
}

// A cube root applies above the threshold and a linear segment below it, so the curve stays
// continuous near black; labFInverse undoes it.
double labF(double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}

double labFInverse(double t) {
    double cube = t * t * t;
    return cube > 216.0 / 24389.0 ? cube : (116.0 * t - 16.0) / (24389.0 / 27.0);
}

struct Lab {
    double l;
    double a;
    double b;
};

Lab toLab(const QColor& color) {
    double r = linearize(color.redF());
    double g = linearize(color.greenF());
    double b = linearize(color.blueF());
    // These rows convert linear RGB to XYZ. Dividing by the white point maps white to L* 100 with
    // a* and b* both 0.
    double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / kWhiteX;
    double y = (0.2126 * r + 0.7152 * g + 0.0722 * b) / kWhiteY;
    double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / kWhiteZ;
    return {116.0 * labF(y) - 16.0, 500.0 * (labF(x) - labF(y)), 200.0 * (labF(y) - labF(z))};
}

// Linear RGB of a Lab colour; channels may fall outside [0, 1] when it is out of gamut.
std::array<double, 3> toLinearRgb(const Lab& lab) {
    double fy = (lab.l + 16.0) / 116.0;
    double x = labFInverse(fy + lab.a / 500.0) * kWhiteX;
    double y = labFInverse(fy) * kWhiteY;
    double z = labFInverse(fy - lab.b / 200.0) * kWhiteZ;
    return {3.2406 * x - 1.5372 * y - 0.4986 * z, -0.9689 * x + 1.8758 * y + 0.0415 * z,
            0.0557 * x - 0.2040 * y + 1.0570 * z};
}

// The small tolerance keeps rounding error from rejecting colours that sit right on the gamut
// edge.
bool inGamut(const std::array<double, 3>& rgb) {
    return std::all_of(rgb.begin(), rgb.end(),
                       [](double c) { return c >= -1e-4 && c <= 1.0 + 1e-4; });
}

QColor fromLinearRgb(const std::array<double, 3>& rgb) {
    auto channel = [](double c) {
        // Clamping before delinearize keeps std::pow away from negative inputs; the outer clamp
        // absorbs rounding.
        return std::clamp(delinearize(std::clamp(c, 0.0, 1.0)), 0.0, 1.0);
    };
    return QColor::fromRgbF(float(channel(rgb[0])), float(channel(rgb[1])), float(channel(rgb[2])));
}

double relativeLuminance(const QColor& color) {
    return 0.2126 * linearize(color.redF()) + 0.7152 * linearize(color.greenF()) +
           0.0722 * linearize(color.blueF());
}

}  // namespace

TonalPalette::TonalPalette(double hueDegrees, double chroma)
    : m_hue(hueDegrees), m_chroma(chroma) {}

QColor TonalPalette::tone(double tone) const {
    double radians = m_hue * kPi / 180.0;
    // Bisect the largest chroma up to the requested one that still fits the gamut.
    double low = 0.0;
    double high = m_chroma;
    auto rgbAt = [&](double chroma) {
        return toLinearRgb({tone, chroma * std::cos(radians), chroma * std::sin(radians)});
    };
    // When the requested chroma already fits, no search is needed.
    if (inGamut(rgbAt(high))) {
        return fromLinearRgb(rgbAt(high));
    }
    // Over 24 halvings, low stays in gamut and high stays out of it, narrowing the gap to m_chroma
    // / 2^24. Low starts at chroma 0, a grey, which fits for tones from 0 to 100.
    for (int i = 0; i < 24; ++i) {
        double mid = (low + high) / 2.0;
        (inGamut(rgbAt(mid)) ? low : high) = mid;
    }
    return fromLinearRgb(rgbAt(low));
}

TonalPalette TonalPalette::ofColor(QColor color, double chroma) {
    return TonalPalette(hueOf(color), chroma);
}

double TonalPalette::hueOf(QColor color) {
    Lab lab = toLab(color);
    double degrees = std::atan2(lab.b, lab.a) * 180.0 / kPi;
    // atan2 gives -180 to 180 degrees; negatives are shifted up, e.g. -90 becomes 270.
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double TonalPalette::chromaOf(QColor color) {
    Lab lab = toLab(color);
    return std::hypot(lab.a, lab.b);
}

double contrastRatio(const QColor& a, const QColor& b) {
    double la = relativeLuminance(a);
    double lb = relativeLuminance(b);
    // The 0.05 offsets bound the ratio: 1 for equal luminance, and (1 + 0.05) / (0 + 0.05) = 21
    // for white against black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ColorScheme ColorScheme::fromSeed(QColor seed, bool dark) {
    const double hue = TonalPalette::hueOf(seed);
    // The primary chroma is at least 60, so a greyish seed still gives a coloured primary.
    const TonalPalette primary(hue, std::max(TonalPalette::chromaOf(seed), 60.0));
    const TonalPalette secondary(hue, 18.0);
    // The tertiary hue is 60 degrees on, wrapped by fmod: 330 + 60 = 390 becomes 30.
    const TonalPalette tertiary(std::fmod(hue + 60.0, 360.0), 30.0);
    const TonalPalette neutral(hue, 4.0);
    const TonalPalette neutralVariant(hue, 9.0);
    // The error palette takes its hue from a fixed colour, so it does not follow the seed.
    const TonalPalette errorPalette(TonalPalette::hueOf(QColor(0xB3, 0x26, 0x1E)), 80.0);

    // Tones per role: {light, dark}.
    auto pick = [dark](const TonalPalette& palette, double light, double darkTone) {
        return palette.tone(dark ? darkTone : light);
    };
    ColorScheme s;
    s.dark = dark;
    s.primary = pick(primary, 40, 80);
    s.onPrimary = pick(primary, 100, 20);
    s.primaryContainer = pick(primary, 90, 30);
    s.onPrimaryContainer = pick(primary, 10, 90);
    s.secondary = pick(secondary, 40, 80);
    s.onSecondary = pick(secondary, 100, 20);
    s.secondaryContainer = pick(secondary, 90, 30);
    s.onSecondaryContainer = pick(secondary, 10, 90);
    s.tertiary = pick(tertiary, 40, 80);
    s.onTertiary = pick(tertiary, 100, 20);
    s.tertiaryContainer = pick(tertiary, 90, 30);
    s.onTertiaryContainer = pick(tertiary, 10, 90);
    s.error = pick(errorPalette, 40, 80);
    s.onError = pick(errorPalette, 100, 20);
    s.errorContainer = pick(errorPalette, 90, 30);
    s.onErrorContainer = pick(errorPalette, 10, 90);
    // Surfaces come from the low-chroma neutral palette, only faintly tinted toward the seed hue.
    // The container tones step from lowest to highest, brighter in light schemes and darker in
    // dark ones.
    s.surface = pick(neutral, 98, 6);
    s.onSurface = pick(neutral, 10, 90);
    s.onSurfaceVariant = pick(neutralVariant, 30, 80);
    s.surfaceContainerLowest = pick(neutral, 100, 4);
    s.surfaceContainerLow = pick(neutral, 96, 10);
    s.surfaceContainer = pick(neutral, 94, 12);
    s.surfaceContainerHigh = pick(neutral, 92, 17);
    s.surfaceContainerHighest = pick(neutral, 90, 22);
    s.outline = pick(neutralVariant, 50, 60);
    s.outlineVariant = pick(neutralVariant, 80, 30);
    s.inverseSurface = pick(neutral, 20, 90);
    s.onInverseSurface = pick(neutral, 95, 20);
    s.inversePrimary = pick(primary, 80, 40);
    // Scrim and warning are fixed colours, not taken from any palette; warning only differs
    // between light and dark.
    s.scrim = QColor(0, 0, 0);
    s.warning = dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xF5, 0x9E, 0x0B);
    return s;
}

}  // namespace veyra
