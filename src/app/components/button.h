#pragma once

#include <QPushButton>

#include "components/color_scheme.h"

namespace veyra {

class SpinnerAnimation;

enum class ButtonVariant { filled, tonal, outlined, text };

struct ButtonColors {
    QColor background;  // transparent for outlined and text buttons
    QColor foreground;
    QColor border;  // transparent unless outlined
};

// The colours of a button in a scheme; `destructive` uses the error roles instead of primary.
ButtonColors buttonColors(ButtonVariant variant, const ColorScheme& scheme, bool enabled,
                          bool destructive = false);

// A pill-shaped button in one of four emphasis levels. While busy it ignores clicks and draws a
// small progress circle in place of its text; the text still sets its width so nothing jumps.
class Button : public QPushButton {
    Q_OBJECT
public:
    explicit Button(const QString& text, ButtonVariant variant = ButtonVariant::filled,
                    QWidget* parent = nullptr);

    ButtonVariant variant() const { return m_variant; }
    void setVariant(ButtonVariant variant);
    // An icon from the icon set, drawn before the text in the text colour.
    void setIconName(const QString& name);
    void setDestructive(bool destructive);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    bool isSpinnerRunning() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ButtonVariant m_variant;
    QString m_iconName;
    bool m_destructive = false;
    bool m_busy = false;
    bool m_enabledBeforeBusy = true;
    SpinnerAnimation* m_spinner;
};

}  // namespace veyra
