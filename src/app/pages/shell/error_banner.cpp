/*
 * Helpers pick the text for a failed connection. ErrorBanner shows the first line of the message
 * on an error-coloured card and emits detailsRequested when "详情" is clicked. ErrorDetailsDialog is
 * a modal overlay with the full message and, when present, the recent log lines in a fixed-height
 * selectable text area. The banner keeps the full message and logs from setError so the caller can
 * hand them to the dialog.
 */
#include "pages/shell/error_banner.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/card.h"
#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/shell/clamped_label.h"

namespace veyra {

namespace {

// The banner's text label shows at most this many wrapped lines.
constexpr int kMessageLines = 3;
constexpr int kErrorBannerIconSize = 22;
constexpr int kDialogMaxWidth = 560;
constexpr int kDialogSideMargin = 24;

}  // namespace

QString firstLine(const QString& message) {
    // Cuts at the first CR or LF, so "a\r\nb" gives "a"; a message without a break is returned
    // whole.
    const qsizetype end = message.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? message : message.left(end);
}

QString errorTextOrFallback(const std::optional<QString>& message) {
    // A missing message and an empty one both give the fallback text.
    if (!message || message->isEmpty()) {
        return QStringLiteral("连接失败");
    }
    return *message;
}

ErrorBanner::ErrorBanner(QWidget* parent)
    : QWidget(parent)
    , m_card(new Card(CardStyle::elevated, this))
    , m_icon(new QLabel(m_card))
    , m_text(new ClampedLabel(kMessageLines, m_card))
    , m_details(new Button(QStringLiteral("详情"), ButtonVariant::text, m_card)) {
    m_card->setCornerRadius(18);
    // The button uses the destructive style.
    m_details->setDestructive(true);
    m_text->setFont(Theme::font(14, QFont::Medium));
    m_icon->setFixedSize(kErrorBannerIconSize, kErrorBannerIconSize);
    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(20, 10, 12, 14);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addWidget(m_details, 0, Qt::AlignVCenter);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_card);
    connect(m_details, &Button::clicked, this, &ErrorBanner::detailsRequested);
    refreshColors();
}

void ErrorBanner::setError(const QString& message, const QStringList& recentLogs) {
    m_message = message;
    m_logs = recentLogs;
    // Only the first line is shown; the whole message and the logs are kept for the dialog.
    m_text->setText(firstLine(message));
    updateGeometry();
}

QString ErrorBanner::shownText() const {
    return m_text->text();
}

int ErrorBanner::heightForWidth(int width) const {
    // When the layout reports no height for this width, its size hint's height is used instead.
    const int height = layout()->heightForWidth(width);
    return height > 0 ? height : layout()->sizeHint().height();
}

void ErrorBanner::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void ErrorBanner::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_card->setBackgroundColor(s.errorContainer);
    m_text->setColor(s.onErrorContainer);
    // The icon is redrawn in the current error colour at this widget's device pixel ratio.
    m_icon->setPixmap(
        Icons::pixmap(QStringLiteral("error"), s.error, kErrorBannerIconSize, devicePixelRatioF()));
}

ErrorDetailsDialog::ErrorDetailsDialog(QWidget* anchor, const QString& message,
                                       const QStringList& recentLogs)
    : ModalOverlay(anchor, new Card(CardStyle::elevated, anchor))
    , m_body(new QTextEdit())
    , m_close(new Button(QStringLiteral("关闭"), ButtonVariant::text)) {
    const ColorScheme& s = Theme::colors();
    // This cast holds only because panel() returns the card passed to the base constructor above.
    auto* card = static_cast<Card*>(panel());
    card->setCornerRadius(28);
    card->setBackgroundColor(s.surfaceContainerHigh);
    auto* title = new TextLabel(QStringLiteral("连接失败详情"), card);
    title->setFont(Theme::font(20, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_body->setParent(card);
    m_body->setReadOnly(true);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setFixedHeight(kBodyHeight);
    m_body->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_body->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: %1; }")
                              .arg(cssColor(s.onSurfaceVariant)));
    // With the viewport unfilled, the card's colour shows through the transparent text area.
    m_body->viewport()->setAutoFillBackground(false);
    fillBody(message, recentLogs);
    m_close->setParent(card);
    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    actions->addWidget(m_close);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(28, 24, 24, 18);
    column->setSpacing(14);
    column->addWidget(title);
    column->addWidget(m_body);
    column->addLayout(actions);
    connect(m_close, &Button::clicked, this, [this] { closeWithResult(0); });
}

void ErrorDetailsDialog::fillBody(const QString& message, const QStringList& recentLogs) {
    const ColorScheme& s = Theme::colors();
    // Built with a cursor, not markup, so nothing in the message or the logs is interpreted.
    QTextCursor cursor(m_body->document());
    QTextCharFormat text;
    text.setFont(Theme::font(14));
    text.setForeground(s.onSurface);
    cursor.setCharFormat(text);
    // The message fills the document's first block; everything after it goes into new blocks.
    cursor.insertText(message);
    if (recentLogs.isEmpty()) {
        return;
    }
    QTextBlockFormat divider;
    divider.setTopMargin(12);
    divider.setBottomMargin(4);
    // A full-width ruler trailing this empty block draws the line between the message and the
    // logs.
    divider.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                        QTextLength(QTextLength::PercentageLength, 100));
    cursor.insertBlock(divider);
    QTextBlockFormat plain;
    plain.setTopMargin(8);
    QTextCharFormat heading;
    heading.setFont(Theme::font(14, QFont::DemiBold));
    heading.setForeground(s.onSurface);
    cursor.insertBlock(plain, heading);
    cursor.insertText(QStringLiteral("最近日志"));
    QTextCharFormat mono;
    QFont monoFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monoFont.setPixelSize(12);
    mono.setFont(monoFont);
    mono.setForeground(s.onSurfaceVariant);
    QTextBlockFormat logBlock;
    logBlock.setTopMargin(6);
    cursor.insertBlock(logBlock, mono);
    // All log lines go into one monospace block, separated by newlines.
    cursor.insertText(recentLogs.join(QLatin1Char('\n')));
    // The view opens at the start of the message instead of after the last log line, where
    // inserting left the cursor.
    m_body->moveCursor(QTextCursor::Start);
}

QRect ErrorDetailsDialog::panelGeometry(qreal progress) const {
    // The panel is at most 560 px wide, and otherwise the overlay's width less 24 px on each side.
    const int width = qMin(kDialogMaxWidth, this->width() - 2 * kDialogSideMargin);
    const int height =
        std::min(panel()->layout()->sizeHint().height(), this->height() - 2 * kDialogSideMargin);
    // The panel slides up while opening: progress 0 puts it 16 px below centre, 0.5 puts it 8 px
    // below, and 1 puts it at centre.
    const int lift = int((1.0 - progress) * 16);
    return {(this->width() - width) / 2, (this->height() - height) / 2 + lift, width, height};
}

}  // namespace veyra
