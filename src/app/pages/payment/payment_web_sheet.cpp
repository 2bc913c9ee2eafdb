#include "pages/payment/payment_web_sheet.h"

#include "core/error.h"
#include "pages/payment/payment_navigation.h"
#include "pages/payment/payment_sheet.h"
#include "platform/web_view.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

#include <QCoroSignal>

namespace veyra {

namespace {

using namespace Qt::StringLiterals;

// How the sheet ended, reported once it has gone, however it went (closed, or taken down with
// the page that opened it or with the window), and always from a turn of its own, never from
// inside the sheet's destruction.
class SheetOutcome : public QObject {
    Q_OBJECT
public:
    explicit SheetOutcome(PaymentSheet* sheet) {
        connect(sheet, &ModalOverlay::finished, this,
                [this, sheet] { m_succeeded = sheet->succeeded(); });
        connect(sheet, &QObject::destroyed, this, &SheetOutcome::gone, Qt::QueuedConnection);
    }

    bool succeeded() const { return m_succeeded; }

Q_SIGNALS:
    void gone();

private:
    bool m_succeeded = false;
};

}  // namespace

QCoro::Task<bool> PaymentWebSheet::open(QWidget* context, WebViewFactory& webViews, QUrl address) {
    const QPointer<QWidget> opener(context);
    if (!opener) {
        co_return false;
    }
    if (!isPaymentWebAddress(address)) {
        // Only the scheme: the rest of the address may carry the order's secrets.
        qWarning().noquote() << u"[payment] not a web address, scheme \""_s +
                                    address.scheme().left(32) + u'"';
        co_return false;
    }
    // Made before the sheet, so that a view that cannot be made leaves nothing behind. Its widget
    // starts (hidden) in the window the sheet will show it in.
    std::unique_ptr<WebView> view = webViews.create(opener->window());
    if (!view) {
        throw AppError(u"无法加载网页组件"_s);
    }
    auto* sheet = new PaymentSheet(opener, std::move(view));
    // The sheet lives in the window; it goes when the page that opened it goes.
    QObject::connect(opener, &QObject::destroyed, sheet, &QObject::deleteLater);
    SheetOutcome outcome(sheet);
    sheet->start(address);
    co_await qCoro(&outcome, &SheetOutcome::gone);
    co_return opener&& outcome.succeeded();
}

}  // namespace veyra

#include "payment_web_sheet.moc"
