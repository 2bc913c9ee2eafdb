#pragma once

#include <QWidget>

class QVariantAnimation;

namespace veyra {

// A thin loading line under the payment sheet's header: a moving segment while the progress is
// exactly 0 (nothing known yet), filled to the progress otherwise, and hidden from 1 on.
class ProgressLine : public QWidget {
    Q_OBJECT
public:
    explicit ProgressLine(QWidget* parent = nullptr);

    // Clamped to 0…1.
    void setProgress(double progress);
    double progress() const { return m_progress; }
    bool isIndeterminate() const { return m_progress <= 0.0; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateAnimation();

    double m_progress = 0.0;
    double m_phase = 0.0;
    QVariantAnimation* m_sweep;
};

}  // namespace veyra
