/*
 * Builds the bottom sheet on ModalOverlay. A private surface widget paints the rounded top and the
 * drag handle. The constructor gives that surface a vertical layout with a header row of title and
 * close button, and setContent puts one content widget below the header. The overlay calls
 * panelGeometry with an animation progress; it sizes the sheet to its layout's height hint, capped
 * by the height fraction, and slides it up from the bottom edge.
 */
#include "components/bottom_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <algorithm>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"

namespace veyra {

namespace {

constexpr int kMaxWidth = 640;
constexpr int kCornerRadius = 28;

// The sheet's surface: rounded at the top only, with the drag handle.
class SheetSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& s = Theme::colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        QPainterPath shape;
        // The rect reaches one radius below the widget, so the bottom corners fall outside and are
        // clipped, and only the top corners show rounded.
        shape.addRoundedRect(area.adjusted(0, 0, 0, kCornerRadius), kCornerRadius, kCornerRadius);
        painter.fillPath(shape, s.surfaceContainerLow);
        QColor handle = s.onSurfaceVariant;
        handle.setAlphaF(0.4f);
        QPainterPath handlePath;
        // The handle is a 32 by 4 pill, 12 pixels below the top edge and centred horizontally.
        handlePath.addRoundedRect(QRectF(area.center().x() - 16, 12, 32, 4), 2, 2);
        painter.fillPath(handlePath, handle);
    }
};

}  // namespace

BottomSheet::BottomSheet(QWidget* anchor, const QString& title)
    : ModalOverlay(anchor, new SheetSurface(anchor))
    , m_title(new TextLabel(title))
    , m_close(new QToolButton()) {
    const ColorScheme& s = Theme::colors();
    m_body = new QVBoxLayout(panel());
    m_body->setContentsMargins(24, 28, 24, 24);
    m_body->setSpacing(12);
    auto* header = new QHBoxLayout();
    m_title->setFont(Theme::font(18, QFont::DemiBold));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_close->setObjectName(QStringLiteral("sheetClose"));
    m_close->setIcon(Icons::icon(QStringLiteral("close"), s.onSurfaceVariant));
    m_close->setIconSize(QSize(20, 20));
    m_close->setFixedSize(36, 36);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setToolTip(QStringLiteral("关闭"));
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; "
                                          "background: %1; }")
                               .arg(cssColor(s.surfaceContainerHighest)));
    header->addWidget(m_title, 1);
    header->addWidget(m_close);
    // A sheet without a title draws its own header (and may take the close button into it).
    m_title->setVisible(!title.isEmpty());
    m_body->addLayout(header);
    // The close button always closes, whatever the outside-click rule says.
    connect(m_close, &QToolButton::clicked, this, [this] { closeWithResult(kDismissed); });
}

void BottomSheet::setContent(QWidget* content) {
    // Replaced content leaves the layout at once, but deleteLater defers its destruction to the
    // event loop. It may therefore still be on the call stack, for example inside one of its own
    // handlers.
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    // Stretch 1 gives the content all spare height below the header.
    m_body->addWidget(content, 1);
    relayout();
}

void BottomSheet::setMaxHeightFraction(double fraction) {
    // Out-of-range fractions are pinned, e.g. 1.5 becomes 1.0 and 0 becomes 0.1, so the sheet
    // never fills less than a tenth of the window.
    m_maxHeightFraction = std::clamp(fraction, 0.1, 1.0);
    relayout();
}

QRect BottomSheet::panelGeometry(qreal progress) const {
    const int width = qMin(kMaxWidth, this->width());
    const int maxHeight = int(height() * m_maxHeightFraction);
    // Without a layout the sheet takes the full allowed height.
    const int wanted = panel()->layout() ? panel()->layout()->sizeHint().height() : maxHeight;
    const int sheetHeight = qMin(maxHeight, wanted);
    // Progress 0 puts the top at the bottom edge (hidden) and 1 shows it fully. With height 800,
    // fraction 0.85 (cap 680) and a hint of 400, at progress 0.5 the top is 800 - 200 = 600.
    const int top = height() - int(sheetHeight * progress);
    // The sheet is at most 640 wide and centred horizontally in the overlay.
    return {(this->width() - width) / 2, top, width, sheetHeight};
}

}  // namespace veyra
