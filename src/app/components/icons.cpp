/*
 * Loads SVG icons from Qt resources, tints them by replacing currentColor with a hex colour, and
 * renders them to pixmaps. svgSource caches each name's bytes for the life of the process,
 * including empty results for missing names. Icons::pixmap and TintedIconEngine both read through
 * that cache. Icons::icon wraps a name and a colour in the engine, which renders on request and
 * keeps one pixmap per size and mode.
 */
#include "components/icons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace veyra {

namespace {

QString resourcePath(const QString& name) {
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

QByteArray svgSource(const QString& name) {
    // A name that fails to open is cached as empty too, so each missing icon is looked up in the
    // resources just once.
    static QHash<QString, QByteArray> cache;
    auto found = cache.constFind(name);
    if (found != cache.constEnd()) {
        return found.value();
    }
    QFile file(resourcePath(name));
    QByteArray source = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    cache.insert(name, source);
    return source;
}

// Renders the icon at the size a button asks for, when it asks, and keeps what it rendered. A
// pixmap per size made up front would cost far more memory than the one or two sizes any
// button uses.
class TintedIconEngine : public QIconEngine {
public:
    TintedIconEngine(QString name, QColor color) : m_name(std::move(name)), m_color(color) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The width goes in the high 32 bits and the height in the low 32; for example, 24×24
        // gives 0x0000001800000018.
        const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
        // The mode is XORed into the top bits, so Normal and Disabled pixmaps of one size get
        // separate entries.
        const quint64 modeKey = key ^ (quint64(mode) << 60);
        if (const auto found = m_rendered.constFind(modeKey); found != m_rendered.constEnd()) {
            return found.value();
        }
        // A non-square request gets a square rendered at the shorter side.
        QPixmap rendered = Icons::pixmap(m_name, m_color, std::min(size.width(), size.height()));
        // The disabled look comes from the application style, applied to the tinted pixmap;
        // without a QApplication the tinted pixmap is used unchanged.
        if (mode == QIcon::Disabled && !rendered.isNull() && qApp) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            rendered = qApp->style()->generatedIconPixmap(QIcon::Disabled, rendered, &option);
        }
        // The on and off states share one rendering.
        Q_UNUSED(state);
        m_rendered.insert(modeKey, rendered);
        return rendered;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        // The pixmap is requested in device pixels, so a 24-pixel rect at ratio 2 renders and
        // caches a 48×48 pixmap.
        QPixmap drawn = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }

    QIconEngine* clone() const override { return new TintedIconEngine(m_name, m_color); }
    QString key() const override { return QStringLiteral("veyra-tinted-svg"); }
    bool isNull() override { return svgSource(m_name).isEmpty(); }

private:
    QString m_name;
    QColor m_color;
    QHash<quint64, QPixmap> m_rendered;
};

}  // namespace

QPixmap Icons::pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio) {
    QByteArray source = svgSource(name);
    if (source.isEmpty() || size <= 0) {
        return {};
    }
    // HexRgb drops the alpha, so it is applied through painter opacity below.
    source.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(source);
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(color.alphaF());
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon Icons::icon(const QString& name, const QColor& color) {
    return QIcon(new TintedIconEngine(name, color));
}

bool Icons::exists(const QString& name) {
    return !svgSource(name).isEmpty();
}

}  // namespace veyra
