/*
 * Builds the header row used by pushed pages: a text back button, the title, a stretch, then any
 * action buttons added later. Clicking back emits backRequested, and the title colour follows the
 * theme on palette change.
 */
#include "pages/account/page_header.h"

#include <QEvent>
#include <QHBoxLayout>

#include "components/button.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"

namespace veyra {

PageHeader::PageHeader(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_back(new Button(QStringLiteral("返回"), ButtonVariant::text, this))
    , m_title(new TextLabel(title, this)) {
    m_back->setIconName(QStringLiteral("arrow_back"));
    m_back->setAccessibleName(QStringLiteral("返回"));
    m_title->setFont(Theme::font(20, QFont::DemiBold));
    // The accessible name repeats the title text given to the constructor.
    m_title->setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 4);
    row->setSpacing(8);
    row->addWidget(m_back);
    row->addWidget(m_title);
    row->addStretch(1);
    connect(m_back, &QPushButton::clicked, this, &PageHeader::backRequested);
    refreshColors();
}

// layout() is the row built in the constructor. The button is appended after the stretch, so each
// action sits at the right end in the order it was added.
Button* PageHeader::addAction(const QString& text, const QString& iconName) {
    auto* action = new Button(text, ButtonVariant::text, this);
    action->setIconName(iconName);
    action->setAccessibleName(text);
    layout()->addWidget(action);
    return action;
}

QString PageHeader::title() const {
    return m_title->text();
}

void PageHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void PageHeader::refreshColors() {
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(Theme::colors().onSurface)));
}

}  // namespace veyra
