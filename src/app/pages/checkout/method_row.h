#pragma once

#include <QAbstractButton>

namespace veyra {

// A tappable row for one payment method: payment icon, name and a chevron.
class MethodRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit MethodRow(const QString& name, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace veyra
