#pragma once

#include <QWidget>

#include "components/color_scheme.h"

namespace veyra {

enum class UsageLevel { normal, high, critical };

// How full a quota is: critical above 0.9, high above 0.7, else normal.
UsageLevel usageLevel(double fraction);
// The bar colour of a level: primary, the warning orange, or the error colour.
QColor usageColor(UsageLevel level, const ColorScheme& scheme);

// A rounded progress bar 8 pixels high, filled to a fraction in the colour of its usage level.
class UsageBar : public QWidget {
    Q_OBJECT
public:
    explicit UsageBar(QWidget* parent = nullptr);

    // Clamped to [0, 1].
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    UsageLevel level() const { return usageLevel(m_fraction); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0.0;
};

}  // namespace veyra
