/*
 * Builds a placeholder page from a title and a note stacked in one column, and repaints both
 * labels' colours from the theme whenever the palette changes, so a theme switch after
 * construction still reaches them.
 */
#include "pages/shell/tab_placeholder_page.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"

namespace veyra {

TabPlaceholderPage::TabPlaceholderPage(const QString& title, const QString& note, QWidget* parent)
    : QWidget(parent), m_title(new TextLabel(title, this)), m_note(new TextLabel(note, this)) {
    m_title->setFont(Theme::font(26, QFont::DemiBold));
    m_note->setFont(Theme::font(14));
    m_note->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 36, 32, 120);
    column->setSpacing(8);
    column->addWidget(m_title);
    column->addWidget(m_note);
    column->addStretch(1);
    // Called here as well because changeEvent only catches later palette changes; without it the
    // labels would keep their default colours until the first one.
    refreshColors();
}

QString TabPlaceholderPage::title() const {
    return m_title->text();
}

void TabPlaceholderPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void TabPlaceholderPage::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_note->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
}

}  // namespace veyra
