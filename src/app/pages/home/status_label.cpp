/*
 * Shows the connection state as a coloured status word, an optional detail line and an optional
 * exit-address row with a place icon. setStatus writes text only into labels whose text differs
 * and recolours only when the tone changes. refreshColors takes every colour from the current
 * theme. It also runs on palette changes, so after a theme switch the word keeps its tone's colour
 * and the secondary lines stay muted.
 */
#include "pages/home/status_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"

namespace veyra {

namespace {

// Orange and green are fixed colours whatever the scheme; error follows the scheme, and muted
// falls through to the scheme's secondary text colour.
QColor toneColor(StatusTone tone, const ColorScheme& s) {
    switch (tone) {
        case StatusTone::orange:
            return QColor(0xFFF97316);
        case StatusTone::green:
            return QColor(0xFF16A34A);
        case StatusTone::error:
            return s.error;
        case StatusTone::muted:
            break;
    }
    return s.onSurfaceVariant;
}

// Identical updates leave the label untouched. The accessible name is only ever set together with
// the visible text, so the two stay in step.
void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) {
        label->setText(text);
        label->setAccessibleName(text);
    }
}

}  // namespace

StatusLabel::StatusLabel(QWidget* parent)
    : QWidget(parent)
    , m_word(new TextLabel({}, this))
    , m_detail(new TextLabel({}, this))
    , m_ipRow(new QWidget(this))
    , m_ipIcon(new QLabel(m_ipRow))
    , m_ip(new TextLabel({}, m_ipRow)) {
    m_word->setObjectName(QStringLiteral("statusWord"));
    m_detail->setObjectName(QStringLiteral("statusDetail"));
    m_ip->setObjectName(QStringLiteral("exitIp"));
    m_word->setFont(Theme::font(24, QFont::Bold));
    m_detail->setFont(Theme::font(13));
    m_ip->setFont(Theme::font(12));
    for (QLabel* label : {m_word, m_detail}) {
        label->setAlignment(Qt::AlignHCenter);
    }
    auto* ipLine = new QHBoxLayout(m_ipRow);
    ipLine->setContentsMargins(0, 2, 0, 0);
    ipLine->setSpacing(4);
    ipLine->addStretch(1);
    ipLine->addWidget(m_ipIcon);
    ipLine->addWidget(m_ip);
    ipLine->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_word);
    column->addWidget(m_detail);
    column->addWidget(m_ipRow);
    // Both secondary lines start hidden until setStatus gives them something to show.
    m_detail->hide();
    m_ipRow->hide();
    // Colours the labels for the current theme before any status arrives.
    refreshColors();
}

void StatusLabel::setStatus(const StatusText& status, const std::optional<QString>& exitIp) {
    setTextIfChanged(m_word, status.word);
    setTextIfChanged(m_detail, status.detail);
    m_detail->setVisible(!status.detail.isEmpty());
    // A missing address writes empty text, so the label cannot keep an old address. The row shows
    // only for a present, non-empty value.
    setTextIfChanged(m_ip, exitIp.value_or(QString()));
    m_ipRow->setVisible(exitIp.has_value() && !exitIp->isEmpty());
    if (status.tone != m_tone) {
        m_tone = status.tone;
        refreshColors();
    }
}

QString StatusLabel::word() const {
    return m_word->text();
}

QString StatusLabel::detail() const {
    // Read through visibility, so callers get an empty string whenever the line is not shown.
    return m_detail->isHidden() ? QString() : m_detail->text();
}

QString StatusLabel::exitIp() const {
    return m_ipRow->isHidden() ? QString() : m_ip->text();
}

void StatusLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void StatusLabel::refreshColors() {
    const ColorScheme& s = Theme::colors();
    // Only the word takes the tone colour; the detail line and the address always use the muted
    // colour.
    m_word->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(toneColor(m_tone, s))));
    const QString muted = QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant));
    m_detail->setStyleSheet(muted);
    m_ip->setStyleSheet(muted);
    // The icon is rendered again at the widget's device pixel ratio on each refresh, so it follows
    // the theme colour and the screen's scale.
    m_ipIcon->setPixmap(
        Icons::pixmap(QStringLiteral("place"), s.onSurfaceVariant, 14, devicePixelRatioF()));
}

}  // namespace veyra
