#pragma once

#include "components/modal_overlay.h"
#include "pages/payment/payment_sheet.h"
#include "pages/payment/payment_web_sheet.h"
#include "platform/configured_web_view_factory.h"
#include "platform/memory/memory_web_view.h"
#include "platform/memory/recording_url_opener.h"
#include "support/eventually.h"
#include "support/test_ca.h"

#include <QAccessible>
#include <QCoroTask>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>

namespace veyra {

// What became of one PaymentWebSheet::open: how often the waiting code went on (it must be
// exactly once), with what, or with which failure.
struct SheetRun {
    int resumed = 0;
    std::optional<bool> paid;
    std::exception_ptr error;
};

inline QCoro::Task<> runSheet(QWidget* context, WebViewFactory& factory, QUrl address,
                              std::shared_ptr<SheetRun> run) {
    try {
        const bool paid = co_await PaymentWebSheet::open(context, factory, std::move(address));
        ++run->resumed;
        run->paid = paid;
    } catch (...) {
        ++run->resumed;
        run->error = std::current_exception();
    }
}

// The names of every node of the accessibility tree under face, depth first, with their roles.
inline void collectAccessible(QAccessibleInterface* face,
                              QList<QPair<QString, QAccessible::Role>>& out, int depth = 0) {
    if (face == nullptr || depth > 40) {
        return;
    }
    out.append({face->text(QAccessible::Name), face->role()});
    for (int i = 0; i < face->childCount(); ++i) {
        collectAccessible(face->child(i), out, depth + 1);
    }
}

// A shown window with a page in it (the screen that opens the sheet), and a web-view factory set
// up as startup sets one up, over in-memory views whose widgets are plain widgets.
class PaymentSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = std::make_unique<QWidget>();
        m_window->resize(720, 600);
        m_page = new QWidget(m_window.get());
        m_page->setGeometry(m_window->rect());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_memory->setWidgetMaker([](QWidget* parent) { return new QWidget(parent); });
    }

    void TearDown() override {
        m_window.reset();
        // Deferred deletions of closed sheets run before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::shared_ptr<SheetRun> open(const QString& address) {
        auto run = std::make_shared<SheetRun>();
        runSheet(m_page, m_factory, QUrl(address), run);
        return run;
    }

    PaymentSheet* sheet() const {
        return m_window ? m_window->findChild<PaymentSheet*>() : nullptr;
    }
    MemoryWebView* view() const { return m_memory->lastView(); }
    // Waits for the sheet's opening slide to end.
    void settle() const { QTest::qWait(300); }

    const QString kPage = QStringLiteral("https://127.0.0.1:8443/pay/4f2a");
    const QString kReturn = QStringLiteral(
        "https://127.0.0.1:8443/payment/return?out_trade_no=4f2a&trade_status=TRADE_SUCCESS");

    std::unique_ptr<QWidget> m_window;
    QWidget* m_page = nullptr;
    std::shared_ptr<MemoryWebViewFactory> m_memory = std::make_shared<MemoryWebViewFactory>();
    std::shared_ptr<RecordingUrlOpener> m_opener = std::make_shared<RecordingUrlOpener>();
    ConfiguredWebViewFactory m_factory{m_memory, {TestCa::shared().caCertificate()}, m_opener};
};

}  // namespace veyra
