/*
 * Checks that PaintCache reuses its kept pixels and runs the draw callback again only when the
 * key, the widget size or the applied theme changes, or after clear(). The helper paintOnce
 * renders into an offscreen image the way a paint event would and reads back the centre pixel, so
 * a stale cache shows up as the old colour, while draws() counts how often the callback ran. The
 * single test walks one cache through each trigger in turn, and each expected count builds on the
 * one before it.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "components/paint_cache.h"
#include "components/theme.h"

namespace veyra {
namespace {

// Paints through the cache the way a widget's paint event does, and returns the pixel drawn at
// the middle.
QColor paintOnce(PaintCache& cache, const QWidget& widget, const QString& key, const QColor& fill) {
    // A transparent premultiplied target means that any colour read at the centre can only have
    // come from what the cache painted.
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    cache.paint(painter, widget, key,
                [&](QPainter& cached) { cached.fillRect(widget.rect(), fill); });
    painter.end();
    return target.pixelColor(widget.width() / 2, widget.height() / 2);
}

TEST(PaintCacheTest, RedrawsOnlyWhenTheKeySizeOrThemeChanges) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    Theme::apply(*app, ThemeMode::light);
    QWidget widget;
    widget.resize(40, 20);
    PaintCache cache;

    EXPECT_EQ(paintOnce(cache, widget, QStringLiteral("a"), Qt::red), QColor(Qt::red));
    // Same key: the kept pixels, not the new colour.
    EXPECT_EQ(paintOnce(cache, widget, QStringLiteral("a"), Qt::blue), QColor(Qt::red));
    EXPECT_EQ(cache.draws(), 1);

    EXPECT_EQ(paintOnce(cache, widget, QStringLiteral("b"), Qt::blue), QColor(Qt::blue));
    EXPECT_EQ(cache.draws(), 2);

    // Same key "b" but width 40 becomes 60, so the kept pixels no longer fit and the draw count
    // goes from 2 to 3.
    widget.resize(60, 20);
    EXPECT_EQ(paintOnce(cache, widget, QStringLiteral("b"), Qt::green), QColor(Qt::green));
    EXPECT_EQ(cache.draws(), 3);

    // The key and size are unchanged, yet the dark theme alone forces a redraw; light is applied
    // again afterwards so the theme left behind stays light.
    Theme::apply(*app, ThemeMode::dark);
    EXPECT_EQ(paintOnce(cache, widget, QStringLiteral("b"), Qt::yellow), QColor(Qt::yellow));
    EXPECT_EQ(cache.draws(), 4);
    Theme::apply(*app, ThemeMode::light);

    // clear() drops the kept pixels, so the next paint with the unchanged key runs the callback
    // again, which makes it the fifth draw.
    cache.clear();
    paintOnce(cache, widget, QStringLiteral("b"), Qt::green);
    EXPECT_EQ(cache.draws(), 5);
}

}  // namespace
}  // namespace veyra
