#pragma once

#include <QAbstractButton>

namespace veyra {

// The round customer-service button floating over the bottom-right corner of the signed-out
// screens. It only asks for the chat; whoever owns the screen opens it.
class CrispFab : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kDiameter = 56;

    explicit CrispFab(QWidget* parent = nullptr);

    QSize sizeHint() const override;

Q_SIGNALS:
    void requested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QRectF circleRect() const;
};

}  // namespace veyra
