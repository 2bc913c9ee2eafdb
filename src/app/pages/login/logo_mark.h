#pragma once

#include <QString>
#include <QWidget>

class QSvgRenderer;

namespace veyra {

struct LogoMarkStyle {
    int size = 84;
    int radius = 20;
    // An SVG resource; empty, missing or unreadable shows the fallback.
    QString imagePath;
    // The fallback: a rounded square in the primary container colour with this icon in the
    // primary colour.
    QString fallbackIcon = QStringLiteral("shield");
    int iconSize = 44;
};

// The square mark at the top of the signed-out screens: the app logo with rounded corners, or
// an icon on a tinted rounded square when there is no image to show.
class LogoMark : public QWidget {
    Q_OBJECT
public:
    static const QString& appLogoPath();

    explicit LogoMark(LogoMarkStyle style, QWidget* parent = nullptr);

    bool showsImage() const { return m_renderer != nullptr; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LogoMarkStyle m_style;
    QSvgRenderer* m_renderer = nullptr;
};

}  // namespace veyra
