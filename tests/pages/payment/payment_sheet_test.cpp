/*
 * Exercises PaymentSheet and PaymentWebSheet::open over in-memory web views that each test drives
 * by hand. The tests report progress, finish or fail loads, and call navigate as the page would to
 * ask whether an address may load. open starts a run whose SheetRun records how often, and with
 * what, the awaiting code resumed. The central rule is that every ending resumes it exactly once:
 * return address, close button, Escape, or the opening page or window being deleted. Other tests
 * cover view setup, the loading line and waiting panel, which addresses load, hand off or drop,
 * startup failures, and accessible names.
 */
#include "payment_fixture.h"

#include "core/error.h"
#include "support/accessibility.h"

#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace veyra {
namespace {

using namespace Qt::StringLiterals;

// open configures the view at once, with a fixed desktop user agent, a navigation filter and the
// factory's CA. The cache clear and the single load come on a later turn, as the empty loads list
// followed by the eventually wait shows.
TEST_F(PaymentSheetTest, OpensOverTheWindowSetsTheViewUpAndLoadsOnTheNextTurn) {
    const auto run = open(kPage);

    ASSERT_NE(sheet(), nullptr);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->userAgent(),
              u"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like "
              u"Gecko) Chrome/124.0.0.0 Safari/537.36"_s);
    EXPECT_TRUE(view()->hasNavigationFilter());
    // What startup's factory hands every view: the CA the HTTP clients trust.
    EXPECT_EQ(view()->extraCaCertificates(),
              QList<QSslCertificate>{TestCa::shared().caCertificate()});
    // The set-up is done first; the cache is cleared and the page loaded in a turn of their own.
    EXPECT_TRUE(view()->loads().isEmpty());
    ASSERT_TRUE(eventually([&] { return !view()->loads().isEmpty(); }));
    EXPECT_EQ(view()->loads(), QStringList{u"load "_s + kPage});
    EXPECT_EQ(view()->cacheClears(), 1);
    EXPECT_EQ(run->resumed, 0);

    settle();
    const QRect panel = sheet()->sheetPanel()->geometry();
    // After the slide, the panel is 82% of the window height, truncated (600 * 0.82 = 492), and
    // sits flush with the window's bottom.
    EXPECT_EQ(panel.height(), int(m_window->height() * 0.82));
    EXPECT_EQ(panel.bottom(), m_window->rect().bottom());
    EXPECT_TRUE(view()->widget()->isVisibleTo(m_window.get()));
    EXPECT_EQ(sheet()->closeButton()->toolTip(), u"关闭"_s);
}

TEST_F(PaymentSheetTest, TheLoadingLineAndTheWaitingPanelFollowThePage) {
    open(kPage);
    PaymentSheet* s = sheet();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->progress(), 0.0);
    EXPECT_FALSE(s->isWaiting());

    // Progress is reported as a percentage and kept as a fraction: 40 becomes 0.4, and a finished
    // load sets it to 1.0.
    view()->reportProgress(40);
    EXPECT_DOUBLE_EQ(s->progress(), 0.4);
    view()->finishLoad(QUrl(kPage));
    EXPECT_EQ(s->progress(), 1.0);

    view()->reportProgress(10);
    // A failed load sets progress to 1.0 even though 10 was just reported. It also shows the
    // waiting label and hides the web widget.
    view()->failLoad(QUrl(kPage), u"net::ERR_CONNECTION_RESET"_s);
    EXPECT_TRUE(s->isWaiting());
    EXPECT_EQ(s->progress(), 1.0);
    const QList<QLabel*> labels = s->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text() == u"二维码正在加载中，请稍等片刻"_s && label->isVisible();
    }));
    EXPECT_FALSE(view()->widget()->isVisible());

    // A later page that finishes takes the panel away.
    view()->finishLoad(QUrl(kPage));
    EXPECT_FALSE(s->isWaiting());
    EXPECT_TRUE(view()->widget()->isVisible());
}

TEST_F(PaymentSheetTest, TheReturnAddressClosesTheSheetAfterTheCallbackAndYieldsTrue) {
    const auto run = open(kPage);
    const QPointer<PaymentSheet> s = sheet();
    const QPointer<MemoryWebView> page = view();

    // navigate returns whether the view may load the address. A page under the order's path loads,
    // while the return address is refused and recorded as success.
    EXPECT_TRUE(page->navigate(QUrl(u"https://127.0.0.1:8443/pay/4f2a/returning"_s)));
    EXPECT_FALSE(page->navigate(QUrl(kReturn)));
    // Still whole under the page's own call: the close comes after it.
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isClosing());
    EXPECT_EQ(run->resumed, 0);

    ASSERT_TRUE(eventually([&] { return run->resumed > 0; }));
    EXPECT_EQ(run->paid, true);
    // Both are QPointers, so they read null once the sheet and its view are deleted.
    EXPECT_FALSE(s);
    EXPECT_FALSE(page);  // the view went with its sheet
    EXPECT_TRUE(m_opener->opened().isEmpty());
}

// One closing scenario: whether the return is seen first, whether close and Escape are pressed,
// and the result expected.
struct CloseCase {
    const char* name;
    bool returnSeen;
    bool pressClose;
    bool pressEscape;
    bool paid;
};

// paid is true only in rows where the return was seen before any close. Every combination must
// still resume exactly once.
TEST_F(PaymentSheetTest, EveryWayOfClosingResumesTheWaitingPaymentExactlyOnce) {
    const CloseCase cases[] = {
        {"close button", false, true, false, false},
        {"Escape", false, false, true, false},
        {"close button and Escape", false, true, true, false},
        {"return, close button and Escape at once", true, true, true, true},
        {"close button after the return", true, true, false, true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row opens a fresh sheet; the previous one was waited away at the end of its own
        // row.
        const auto run = open(kPage);
        const QPointer<PaymentSheet> s = sheet();
        ASSERT_TRUE(s);
        settle();
        if (c.returnSeen) {
            EXPECT_FALSE(view()->navigate(QUrl(kReturn)));
        }
        if (c.pressClose) {
            s->closeButton()->click();
        }
        if (c.pressEscape) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(s, &escape);
        }
        ASSERT_TRUE(eventually([&] { return !s; }));
        // Any late second report would arrive in these turns.
        QTest::qWait(50);
        EXPECT_EQ(run->resumed, 1);
        EXPECT_EQ(run->paid, c.paid);
    }
}

// Only the two payment-app addresses reach the opener, in order. Intent, file and script links are
// refused without opening anything, and a cancel address loads as an ordinary page.
TEST_F(PaymentSheetTest, PaymentAppsGoToTheDesktopAndNothingElseLeavesOrLoads) {
    open(kPage);
    MemoryWebView* page = view();
    const QString app = u"alipays://platformapi/startapp?saId=10000007&qrcode=x"_s;

    EXPECT_FALSE(page->navigate(QUrl(app)));
    EXPECT_FALSE(page->navigate(QUrl(u"WEIXIN://wap/pay?prepayid=1"_s)));
    EXPECT_FALSE(page->navigate(QUrl(u"intent://pay#Intent;scheme=alipays;end"_s)));
    EXPECT_FALSE(page->navigate(QUrl(u"file:///etc/passwd"_s)));
    EXPECT_FALSE(page->navigate(QUrl(u"javascript:alert(1)"_s)));
    EXPECT_TRUE(page->navigate(QUrl(u"https://127.0.0.1:8443/payment/cancel?out_trade_no=4f2a"_s)));
    EXPECT_EQ(m_opener->opened(), (QList<QUrl>{QUrl(app), QUrl(u"WEIXIN://wap/pay?prepayid=1"_s)}));

    // An app the desktop cannot start is ignored; the sheet stays.
    m_opener->setResult(false);
    // Even when the opener fails, navigation is still refused and the sheet stays open.
    EXPECT_FALSE(page->navigate(QUrl(u"weixin://wap/pay?prepayid=2"_s)));
    QTest::qWait(50);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_FALSE(sheet()->isClosing());
}

// After the return, navigate refuses every address, web pages and app links alike, and nothing
// reaches the opener.
TEST_F(PaymentSheetTest, OnceTheReturnIsSeenNothingMoreLoadsOrLeaves) {
    open(kPage);
    MemoryWebView* page = view();
    EXPECT_FALSE(page->navigate(QUrl(kReturn)));

    EXPECT_FALSE(page->navigate(QUrl(kPage)));
    EXPECT_FALSE(page->navigate(QUrl(u"alipays://platformapi/startapp"_s)));
    EXPECT_TRUE(m_opener->opened().isEmpty());
}

// An address that does not classify as a web page makes open resume with false on the spot. For
// all eight addresses, no view is made, no sheet appears and no app is opened.
TEST_F(PaymentSheetTest, AFirstAddressThatIsNoWebPageFailsAtOnceWithoutAView) {
    const char* addresses[] = {"alipays://platformapi/startapp?saId=10000007",
                               "javascript:alert(1)",
                               "file:///etc/passwd",
                               "ftp://pay.example.com/",
                               "about:blank",
                               "https:///no-host",
                               "not an address",
                               ""};
    for (const char* address : addresses) {
        const auto run = open(QString::fromUtf8(address));
        // resumed is already 1 when open returns, so this failure is reported without waiting for
        // an event-loop turn.
        EXPECT_EQ(run->resumed, 1) << address;
        EXPECT_EQ(run->paid, false) << address;
    }
    EXPECT_EQ(m_memory->createdCount(), 0);
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_TRUE(m_opener->opened().isEmpty());
}

// A factory that cannot make a view surfaces an AppError with a user-facing message instead of a
// false result, and leaves no overlay in the window.
TEST_F(PaymentSheetTest, AViewThatCannotBeMadeIsTheUsersErrorAndLeavesNoSheet) {
    m_memory->setFailing(true);
    const auto run = open(kPage);

    ASSERT_EQ(run->resumed, 1);
    ASSERT_TRUE(run->error);
    try {
        // Rethrowing is the only way to inspect the stored exception's type and message.
        std::rethrow_exception(run->error);
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), u"无法加载网页组件"_s);
    } catch (...) {
        ADD_FAILURE() << "expected AppError";
    }
    EXPECT_TRUE(m_window->findChildren<ModalOverlay*>().isEmpty());
}

// Deleting the opening page in the same turn as the return overrides the return: the run resumes
// once, with false.
TEST_F(PaymentSheetTest, ThePageThatOpenedItGoingAwayEndsItWithFalseOnce) {
    // As at sign-out: the screen goes, in the same turn as a return the page had just reached.
    const auto run = open(kPage);
    const QPointer<PaymentSheet> s = sheet();
    EXPECT_FALSE(view()->navigate(QUrl(kReturn)));
    delete m_page;
    m_page = nullptr;

    ASSERT_TRUE(eventually([&] { return run->resumed > 0; }));
    QTest::qWait(50);
    EXPECT_EQ(run->resumed, 1);
    EXPECT_EQ(run->paid, false);
    EXPECT_FALSE(s);
}

TEST_F(PaymentSheetTest, TheWindowGoingAwayEndsItWithFalseOnce) {
    const auto run = open(kPage);
    settle();
    // Destroying the window also removes every view the in-memory factory made.
    m_window.reset();

    ASSERT_TRUE(eventually([&] { return run->resumed > 0; }));
    QTest::qWait(50);
    EXPECT_EQ(run->resumed, 1);
    EXPECT_EQ(run->paid, false);
    EXPECT_TRUE(m_memory->views().isEmpty());
}

// unnamedControls returns an empty string when every control has a name. The tree walk must find
// the close button as a button and a static text, and the page title becomes the web widget's
// accessible name.
TEST_F(PaymentSheetTest, TheCloseButtonAndThePageTitleAreInTheAccessibilityTree) {
    open(kPage);
    settle();
    view()->changeTitle(u"演示支付"_s);

    EXPECT_EQ(unnamedControls(m_window.get()), "");
    QList<QPair<QString, QAccessible::Role>> nodes;
    collectAccessible(QAccessible::queryAccessibleInterface(m_window.get()), nodes);
    EXPECT_TRUE(nodes.contains(qMakePair(u"关闭"_s, QAccessible::Button)));
    EXPECT_TRUE(nodes.contains(qMakePair(u"安全支付"_s, QAccessible::StaticText)));
    EXPECT_EQ(view()->widget()->accessibleName(), u"演示支付"_s);
}

}  // namespace
}  // namespace veyra
