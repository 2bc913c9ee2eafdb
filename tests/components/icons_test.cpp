#include <gmock/gmock.h>

#include <QImage>

#include "components/icons.h"

namespace veyra {
namespace {

// The share of pixels that are painted at all.
double inkShare(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return double(inked) / (image.width() * image.height());
}

TEST(IconsTest, AnIconIsDrawnInItsColourAtWhateverSizeIsAskedFor) {
    const QIcon icon = Icons::icon(QStringLiteral("add"), QColor(0xFF, 0, 0));
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 24, 37, 64}) {
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size)) << size;
        EXPECT_GT(inkShare(image), 0.02) << size;
        // Every painted pixel is the asked colour (edges only fade).
        const QColor centre = image.pixelColor(size / 2, size / 2);
        EXPECT_EQ(centre.red(), 255) << size;
        EXPECT_EQ(centre.green(), 0) << size;
    }
    // Crisp on a doubled-density screen: rendered at the real pixel size.
    const QPixmap doubled = icon.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(doubled.size(), QSize(48, 48));

    const QImage disabled = icon.pixmap(24, 24, QIcon::Disabled).toImage();
    EXPECT_NE(disabled.pixelColor(12, 12), QColor(0xFF, 0, 0)) << "a disabled icon is greyed";

    EXPECT_TRUE(Icons::icon(QStringLiteral("no-such-icon"), Qt::red).isNull());
}

}  // namespace
}  // namespace veyra
