#pragma once

#include <QAbstractButton>
#include <QColor>

#include "services/tunnel/tunnel_types.h"

class QVariantAnimation;

namespace veyra {

class SpinnerAnimation;

// How the round connect button looks in one tunnel status.
struct ConnectButtonLook {
    QColor ring;
    QColor fill;
    QColor icon;
    QColor halo;  // transparent when there is none
    qreal haloDiameter = 160;
    qreal borderWidth = 2;
    bool glow = false;
    // Busy: a progress circle in spinnerColor instead of the icon and label, and taps ignored.
    bool busy = false;
    QColor spinnerColor;
    // The words under the icon; also the button's accessible name.
    QString label;
};
ConnectButtonLook connectButtonLook(TunnelStatus status);

// The large round button in the middle of the home screen: a halo, a 148-unit disc and a power
// icon with its action, or a progress circle while the tunnel is busy. Changes of status blend
// over half a second.
class ConnectButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kDiscDiameter = 148;

    explicit ConnectButton(QWidget* parent = nullptr);

    void setStatus(TunnelStatus status);
    TunnelStatus status() const { return m_status; }
    bool isBusy() const { return m_look.busy; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    ConnectButtonLook shownLook() const;

    TunnelStatus m_status = TunnelStatus::disconnected;
    ConnectButtonLook m_look;
    ConnectButtonLook m_from;
    QVariantAnimation* m_blend;
    SpinnerAnimation* m_spinner;
};

}  // namespace veyra
