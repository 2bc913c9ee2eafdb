#pragma once

#include <QColor>

namespace veyra {

// The colour roles every component paints with: a Material-3-like tonal scheme generated from
// one seed colour, in a light and a dark variant.
struct ColorScheme {
    bool dark = false;

    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor surface;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor outline;
    QColor outlineVariant;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor inversePrimary;
    QColor scrim;
    // Not a tonal role: the fixed amber the usage bars turn to before they turn to the error
    // colour.
    QColor warning;

    static ColorScheme fromSeed(QColor seed, bool dark);
};

// One hue at every lightness: tone 0 is black, 100 is white, and the chroma is kept as close to
// the requested value as the sRGB gamut allows.
class TonalPalette {
public:
    TonalPalette(double hueDegrees, double chroma);

    QColor tone(double tone) const;

    static TonalPalette ofColor(QColor color, double chroma);
    static double hueOf(QColor color);
    static double chromaOf(QColor color);

private:
    double m_hue;
    double m_chroma;
};

// WCAG contrast ratio between two opaque colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);

}  // namespace veyra
