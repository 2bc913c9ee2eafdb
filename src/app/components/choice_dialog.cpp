/*
 * Builds the choice dialog as an elevated Card that ModalOverlay centres. It holds a title and
 * then one RadioRow per choice inside a shared group widget, with the row at index current
 * checked. Clicking a row, or toggling one on, closes the overlay with that row's index. A current
 * outside the list checks no row.
 */
#include "components/choice_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "components/card.h"
#include "components/switch_row.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"

namespace veyra {

namespace {
constexpr int kChoiceDialogMaxWidth = 360;
constexpr int kSideMargin = 28;
}  // namespace

ChoiceDialog::ChoiceDialog(QWidget* anchor, const QString& title, const QStringList& choices,
                           int current)
    : ModalOverlay(anchor, new Card(CardStyle::elevated, anchor)), m_title(new TextLabel(title)) {
    const ColorScheme& s = Theme::colors();
    auto* card = static_cast<Card*>(panel());
    card->setCornerRadius(28);
    card->setBackgroundColor(s.surfaceContainerHigh);
    panel()->setAccessibleName(title);
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(12, 24, 12, 16);
    column->setSpacing(2);
    m_title->setFont(Theme::font(20, QFont::DemiBold));
    m_title->setStyleSheet(
        QStringLiteral("color: %1; padding: 0 16px 8px 16px;").arg(cssColor(s.onSurface)));
    column->addWidget(m_title);
    // The rows share a parent of their own, so that they exclude only each other.
    auto* group = new QWidget(panel());
    auto* rows = new QVBoxLayout(group);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (int index = 0; index < choices.size(); ++index) {
        auto* row = new RadioRow(choices.at(index), QString(), group);
        row->setAccessibleName(choices.at(index));
        // The row is checked before its toggled handler is connected, so marking the current row
        // does not close the dialog at once.
        row->setChecked(index == current);
        rows->addWidget(row);
        m_rows.append(row);
        // Clicking the row that is already checked does not toggle it, so this clicked handler is
        // what closes with the current index.
        connect(row, &QAbstractButton::clicked, this, [this, index] { closeWithResult(index); });
        // A screen reader toggles a radio row rather than clicking it.
        connect(row, &QAbstractButton::toggled, this, [this, index](bool checked) {
            if (checked) {
                closeWithResult(index);
            }
        });
    }
    column->addWidget(group);
}

QString ChoiceDialog::title() const {
    return m_title->text();
}

QRect ChoiceDialog::panelGeometry(qreal progress) const {
    // The card is at most 360 wide and keeps 28 px margins from the window sides.
    return centredCardGeometry(progress, kChoiceDialogMaxWidth, kSideMargin);
}

}  // namespace veyra
