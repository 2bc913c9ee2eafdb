/*
 * Builds a confirmation dialog on ModalOverlay: an elevated card holding a title, a wrapping
 * message and a right-aligned row of buttons. Each button closes the overlay with its own result.
 * The card is placed by centredCardGeometry, at most 400 wide and 28 clear of each side, and the
 * dialog ignores outside clicks and Escape.
 */
#include "components/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "components/card.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"

namespace veyra {

namespace {
constexpr int kConfirmDialogMaxWidth = 400;
constexpr int kConfirmDialogSideMargin = 28;
}  // namespace

ConfirmDialog::ConfirmDialog(QWidget* anchor, const QString& title, const QString& message)
    : ModalOverlay(anchor, new Card(CardStyle::elevated, anchor))
    , m_title(new TextLabel(title))
    , m_message(new TextLabel(message)) {
    const ColorScheme& s = Theme::colors();
    static_cast<Card*>(panel())->setCornerRadius(28);
    static_cast<Card*>(panel())->setBackgroundColor(s.surfaceContainerHigh);
    // ModalOverlay starts out dismissible; turning that off here leaves the action buttons as the
    // only way to close the dialog.
    setDismissible(false);
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(14);
    m_title->setFont(Theme::font(20, QFont::DemiBold));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_message->setFont(Theme::font(14));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    m_actions = new QHBoxLayout();
    m_actions->setSpacing(8);
    // The leading stretch pushes every button added later to the right edge, where they keep the
    // order they were added in.
    m_actions->addStretch(1);
    column->addWidget(m_title);
    column->addWidget(m_message);
    column->addSpacing(8);
    column->addLayout(m_actions);
}

Button* ConfirmDialog::addAction(const QString& text, ButtonVariant variant, int result,
                                 bool destructive) {
    auto* button = new Button(text, variant, panel());
    button->setDestructive(destructive);
    m_actions->addWidget(button);
    // The result is captured by value, so each button reports its own. After the first click,
    // closeWithResult ignores any further ones because closing has already begun.
    connect(button, &Button::clicked, this, [this, result] { closeWithResult(result); });
    // The card's height comes from its layout, so the panel is resized to fit the new row.
    relayout();
    return button;
}

QString ConfirmDialog::title() const {
    return m_title->text();
}

QString ConfirmDialog::message() const {
    return m_message->text();
}

QRect ConfirmDialog::panelGeometry(qreal progress) const {
    return centredCardGeometry(progress, kConfirmDialogMaxWidth, kConfirmDialogSideMargin);
}

}  // namespace veyra
