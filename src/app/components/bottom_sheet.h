#pragma once

#include "components/modal_overlay.h"

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace veyra {

// A modal sheet that slides up from the bottom of the window: a drag handle, rounded top
// corners, an optional title with a close button, and content up to a fraction of the window's
// height.
class BottomSheet : public ModalOverlay {
    Q_OBJECT
public:
    // Without a title the sheet shows no title row of its own, only the close button, which a
    // sheet with its own header may move into it.
    explicit BottomSheet(QWidget* anchor, const QString& title = {});

    enum class HeaderPlace { beforeTitle, afterTitle, beforeClose };

    // The sheet takes the content over.
    void setContent(QWidget* content);
    // Adds a widget to the header row (an icon, a count, an action); the sheet takes it over.
    void addHeaderWidget(QWidget* widget, HeaderPlace place);
    void setMaxHeightFraction(double fraction);
    double maxHeightFraction() const { return m_maxHeightFraction; }
    QToolButton* closeButton() const { return m_close; }
    QWidget* sheetPanel() const { return panel(); }

protected:
    QRect panelGeometry(qreal progress) const override;

private:
    QVBoxLayout* m_body;
    QHBoxLayout* m_header;
    QLabel* m_title;
    QToolButton* m_close;
    QWidget* m_content = nullptr;
    double m_maxHeightFraction = 0.85;
};

}  // namespace veyra
