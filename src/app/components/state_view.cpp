/*
 * Builds a stacked widget with three fixed pages plus an optional content widget, and switches
 * among them by state. The fixed pages are a loading spinner, an error message with a retry
 * button, and an empty notice. Each show method records the state through setState and makes a
 * page current. refreshColors applies the theme's icons and text colours at construction, on
 * palette changes and when the empty icon changes. The retry button's click is forwarded as
 * retryRequested.
 */
#include "components/state_view.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/icons.h"
#include "components/spinner.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"

namespace veyra {

namespace {

constexpr int kStateIconSize = 48;

// The stretch added here, and the one each builder adds after its widgets, keep the contents
// vertically centred within 32-pixel margins.
QVBoxLayout* centredColumn(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(14);
    column->addStretch(1);
    return column;
}

QLabel* centredLabel(QWidget* page) {
    auto* label = new TextLabel(QString(), page);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Making the text selectable lets users copy an error message.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(Theme::font(14));
    return label;
}

}  // namespace

StateView::StateView(QWidget* parent) : QStackedWidget(parent) {
    // The builders fill the label and button members, so they run after member initialisation.
    m_loadingPage = buildLoadingPage();
    m_errorPage = buildErrorPage();
    m_emptyPage = buildEmptyPage();
    // Pages are stacked as loading, error, empty; setContent adds the content widget later.
    addWidget(m_loadingPage);
    addWidget(m_errorPage);
    addWidget(m_emptyPage);
    // Needs m_emptyLabel, which buildEmptyPage has just created.
    setEmptyText(QStringLiteral("暂无数据"));
    refreshColors();
    showLoading();
}

QWidget* StateView::buildLoadingPage() {
    auto* page = new QWidget(this);
    auto* column = centredColumn(page);
    // Spinner animates only while shown, so it spins only while the loading page is current.
    m_spinner = new Spinner(36, page);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget* StateView::buildErrorPage() {
    auto* page = new QWidget(this);
    auto* column = centredColumn(page);
    m_errorIcon = new QLabel(page);
    m_errorLabel = centredLabel(page);
    m_retry = new Button(QStringLiteral("重试"), ButtonVariant::tonal, page);
    m_retry->setIconName(QStringLiteral("refresh"));
    column->addWidget(m_errorIcon, 0, Qt::AlignHCenter);
    column->addWidget(m_errorLabel);
    column->addSpacing(4);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // A signal-to-signal connection: a click is re-emitted as retryRequested.
    connect(m_retry, &Button::clicked, this, &StateView::retryRequested);
    return page;
}

QWidget* StateView::buildEmptyPage() {
    auto* page = new QWidget(this);
    auto* column = centredColumn(page);
    m_emptyIcon = new QLabel(page);
    m_emptyLabel = centredLabel(page);
    column->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    column->addWidget(m_emptyLabel);
    column->addStretch(1);
    return page;
}

void StateView::setContent(QWidget* content) {
    if (m_content) {
        removeWidget(m_content);
        // The old content is removed from the stack and deleted later, so callers must not keep
        // using it.
        m_content->deleteLater();
    }
    m_content = content;
    addWidget(content);
    // Outside the content state the new widget waits until showContent.
    if (m_state == State::content) {
        setCurrentWidget(content);
    }
}

void StateView::setEmptyText(const QString& text) {
    m_emptyLabel->setText(text);
}

void StateView::setEmptyIcon(const QString& iconName) {
    m_emptyIconName = iconName;
    refreshColors();
}

void StateView::showLoading() {
    setState(State::loading, m_loadingPage);
}

void StateView::showError(const QString& message) {
    QString shown = message;
    if (shown.startsWith(QLatin1String("Exception: "))) {
        // "Exception: " is 11 characters, so "Exception: timeout" becomes "timeout". Only one
        // leading prefix is removed.
        shown = shown.mid(11);
    }
    showErrorText(shown);
}

void StateView::showErrorText(const QString& text) {
    // The prefix is stored in the label, so errorText returns it with the message.
    m_errorLabel->setText(QStringLiteral("加载失败：") + text);
    setState(State::error, m_errorPage);
}

void StateView::showEmpty() {
    setState(State::empty, m_emptyPage);
}

void StateView::showContent() {
    // With no content set, the empty page is shown while state() still reports content.
    setState(State::content, m_content ? m_content : m_emptyPage);
}

QString StateView::errorText() const {
    return m_errorLabel->text();
}

QString StateView::emptyText() const {
    return m_emptyLabel->text();
}

void StateView::setState(State state, QWidget* page) {
    m_state = state;
    setCurrentWidget(page);
}

void StateView::changeEvent(QEvent* event) {
    // Theme changes arrive as palette changes, so icons and colours are rebuilt before base
    // handling.
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
    QStackedWidget::changeEvent(event);
}

void StateView::refreshColors() {
    const ColorScheme& s = Theme::colors();
    const qreal ratio = devicePixelRatioF();
    // The device pixel ratio is passed so the icon pixmaps match the screen density.
    m_errorIcon->setPixmap(Icons::pixmap(QStringLiteral("error"), s.error, kStateIconSize, ratio));
    m_emptyIcon->setPixmap(
        Icons::pixmap(m_emptyIconName, s.onSurfaceVariant, kStateIconSize, ratio));
    // Both message labels share the onSurfaceVariant colour.
    const QString textStyle = QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant));
    m_errorLabel->setStyleSheet(textStyle);
    m_emptyLabel->setStyleSheet(textStyle);
}

}  // namespace veyra
