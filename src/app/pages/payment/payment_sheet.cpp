#include "pages/payment/payment_sheet.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/spinner.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/payment/payment_navigation.h"
#include "pages/payment/progress_line.h"
#include "platform/web_view.h"

namespace veyra {

namespace {

using namespace Qt::StringLiterals;

constexpr double kHeightFraction = 0.82;
constexpr int kFacePage = 0;
constexpr int kFaceWaiting = 1;

QWidget* waitingPanel() {
    const ColorScheme& s = Theme::colors();
    auto* panel = new QWidget();
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(new Spinner(36, panel), 0, Qt::AlignHCenter);
    auto* text = new TextLabel(u"二维码正在加载中，请稍等片刻"_s, panel);
    text->setFont(Theme::font(14));
    text->setStyleSheet(u"color: %1;"_s.arg(cssColor(s.onSurfaceVariant)));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);
    return panel;
}

}  // namespace

PaymentSheet::PaymentSheet(QWidget* anchor, std::unique_ptr<WebView> view)
    : BottomSheet(anchor, u"安全支付"_s), m_view(std::move(view)) {
    const ColorScheme& s = Theme::colors();
    setMaxHeightFraction(kHeightFraction);
    sheetPanel()->setAccessibleName(u"安全支付"_s);
    if (auto* body = sheetPanel()->layout()) {
        body->setContentsMargins(16, 28, 16, 16);
    }
    auto* lock = new QLabel();
    lock->setPixmap(Icons::pixmap(u"lock"_s, s.primary, 20, devicePixelRatioF()));
    addHeaderWidget(lock, HeaderPlace::beforeTitle);
    setContent(buildContent());

    m_view->setUserAgent(userAgent());
    const QPointer<PaymentSheet> self(this);
    m_view->setNavigationFilter(
        [self](const QUrl& url) { return self && self->allowNavigation(url); });
    connect(m_view.get(), &WebView::progressChanged, this,
            [this](int percent) { setProgress(percent / 100.0); });
    connect(m_view.get(), &WebView::loadFinished, this, [this] {
        setProgress(1.0);
        setWaiting(false);
    });
    connect(m_view.get(), &WebView::loadFailed, this, [this] {
        setWaiting(true);
        setProgress(1.0);
    });
    connect(m_view.get(), &WebView::titleChanged, this, &PaymentSheet::showTitle);
}

PaymentSheet::~PaymentSheet() {
    // The page may still be asked about a navigation while it is taken down.
    m_view->setNavigationFilter([](const QUrl&) { return false; });
}

QWidget* PaymentSheet::buildContent() {
    const ColorScheme& s = Theme::colors();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The line keeps its room when hidden, so the page does not jump when loading ends.
    auto* lineRoom = new QWidget(content);
    auto* lineLayout = new QVBoxLayout(lineRoom);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    m_progress = new ProgressLine(lineRoom);
    lineLayout->addWidget(m_progress);
    lineRoom->setFixedHeight(m_progress->sizeHint().height());
    column->addWidget(lineRoom);
    auto* divider = new QFrame(content);
    divider->setFixedHeight(1);
    divider->setStyleSheet(u"background: %1;"_s.arg(cssColor(s.outlineVariant)));
    column->addWidget(divider);

    m_faces = new QStackedWidget(content);
    m_page = m_view->widget() != nullptr ? m_view->widget() : new QWidget();
    showTitle(QString());
    m_faces->insertWidget(kFacePage, m_page);
    m_faces->insertWidget(kFaceWaiting, waitingPanel());
    m_faces->setCurrentIndex(kFacePage);
    column->addWidget(m_faces, 1);
    return content;
}

void PaymentSheet::start(const QUrl& address) {
    open();
    // Set-up first, then a turn of its own for the load.
    QTimer::singleShot(0, this, [this, address] {
        if (m_closeRequested || isClosing()) {
            return;
        }
        m_view->clearCache();
        m_view->load(address);
    });
}

double PaymentSheet::progress() const {
    return m_progress->progress();
}

bool PaymentSheet::isWaiting() const {
    return m_faces->currentIndex() == kFaceWaiting;
}

QString PaymentSheet::userAgent() {
    return u"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like "
           u"Gecko) Chrome/124.0.0.0 Safari/537.36"_s;
}

QRect PaymentSheet::panelGeometry(qreal progress) const {
    // Always the full share of the window, whatever the page asks for.
    const QRect across = BottomSheet::panelGeometry(1.0);
    const int sheetHeight = int(height() * kHeightFraction);
    const int top = height() - int(sheetHeight * progress);
    return {across.x(), top, across.width(), sheetHeight};
}

bool PaymentSheet::allowNavigation(const QUrl& url) {
    if (m_closeRequested || isClosing()) {
        // The payment is over: nothing more loads or leaves.
        return false;
    }
    switch (classifyPaymentNavigation(url)) {
        case PaymentNavigation::load:
            return true;
        case PaymentNavigation::succeed:
            m_succeeded = true;
            closeAfterThisTurn();
            return false;
        case PaymentNavigation::handOff:
            // An app the desktop cannot start is ignored like any refused address.
            m_view->openExternally(url);
            return false;
        case PaymentNavigation::drop:
            return false;
    }
    return false;
}

void PaymentSheet::closeAfterThisTurn() {
    if (m_closeRequested) {
        return;
    }
    m_closeRequested = true;
    // The page is inside its own navigation call now; it must not be taken down under it.
    // However it closes, what it yields is the succeeded flag.
    QTimer::singleShot(0, this, [this] { closeWithResult(kDismissed); });
}

void PaymentSheet::setProgress(double progress) {
    m_progress->setProgress(progress);
}

void PaymentSheet::setWaiting(bool waiting) {
    m_faces->setCurrentIndex(waiting ? kFaceWaiting : kFacePage);
}

void PaymentSheet::showTitle(const QString& title) {
    // Screen readers announce the page by its own title once it has one.
    m_page->setAccessibleName(title.trimmed().isEmpty() ? u"支付页面"_s : title.trimmed());
}

}  // namespace veyra
