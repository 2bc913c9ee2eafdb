/*
 * Builds the signed-out frame: a frameless scroll area whose canvas centres a width-capped column,
 * plus a chat button placed by hand over the bottom-right corner. Screens fill the column through
 * column() and the label helpers. Labels made here are remembered with their colour role and
 * restyled from the current scheme on every palette change.
 */
#include "pages/login/sign_in_scaffold.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/chat/crisp_fab.h"

namespace veyra {

namespace {
constexpr int kTopPadding = 24;
// Enough room under the last row for the floating button not to cover it.
constexpr int kBottomPadding = 32;
constexpr int kFabMargin = 16;
}  // namespace

SignInScaffold::SignInScaffold(QWidget* parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_columnWidget(new QWidget())
    , m_column(new QVBoxLayout(m_columnWidget))
    , m_fab(new CrispFab(this)) {
    // Opaque, so that a screen sliding over another hides it.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    m_scroll->setFrameShape(QFrame::NoFrame);
    // Resizable so the canvas follows the viewport's width and the centring layout has that width
    // to share out.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport does not fill itself, so the scaffold's own opaque background shows through.
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* canvas = new QWidget();
    canvas->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->setSpacing(0);
    m_columnWidget->setObjectName(QStringLiteral("signInColumn"));
    m_columnWidget->setMaximumWidth(kMaxColumnWidth);
    m_column->setContentsMargins(kSidePadding, kTopPadding, kSidePadding, kBottomPadding);
    m_column->setSpacing(0);
    // The column takes the width up to its maximum; what is left goes to both sides equally.
    centring->addStretch(1);
    // At a stretch of 1000 against 1 and 1, the column takes almost all the width until it reaches
    // its maximum. For example, in an 800-pixel viewport the column stops at 480 and each side
    // stretch gets 160.
    centring->addWidget(m_columnWidget, 1000, Qt::AlignTop);
    centring->addStretch(1);
    m_scroll->setWidget(canvas);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scroll);
    // The button is in no layout. Raising keeps it above the scroll area, and resizeEvent
    // positions it.
    m_fab->raise();
}

QLabel* SignInScaffold::makeLabel(const QString& text, const QFont& font, QColor ColorScheme::*role,
                                  QWidget* parent) {
    auto* label = new TextLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    // The role is kept as a member pointer rather than a colour, so refreshColors can read the
    // same role from whatever scheme is active later.
    m_tinted.append({label, role});
    // A style-sheet colour wins over the palette, so a palette change alone would not recolour the
    // label; that is why refreshColors exists.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(Theme::colors().*role)));
    return label;
}

QLabel* SignInScaffold::addLabel(const QString& text, const QFont& font, QColor ColorScheme::*role,
                                 Qt::Alignment alignment) {
    QLabel* label = makeLabel(text, font, role, m_columnWidget);
    label->setAlignment(alignment);
    m_column->addWidget(label);
    return label;
}

void SignInScaffold::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChatButton();
}

void SignInScaffold::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
    QWidget::changeEvent(event);
}

void SignInScaffold::placeChatButton() {
    // Pins the button kFabMargin from the right and bottom edges. For example, in an 800 by 600
    // scaffold a 56 by 56 button lands at (728, 528).
    m_fab->move(width() - m_fab->width() - kFabMargin, height() - m_fab->height() - kFabMargin);
    m_fab->raise();
}

void SignInScaffold::refreshColors() {
    const ColorScheme& scheme = Theme::colors();
    for (const Tinted& tinted : std::as_const(m_tinted)) {
        // A QPointer turns null once its label is destroyed, so entries for deleted labels are
        // skipped.
        if (tinted.label) {
            tinted.label->setStyleSheet(
                QStringLiteral("color: %1;").arg(cssColor(scheme.*tinted.role)));
        }
    }
}

}  // namespace veyra
