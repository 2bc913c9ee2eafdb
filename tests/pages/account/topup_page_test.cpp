/*
 * Tests the top-up page against the demo backend. They check how the custom-amount field filters
 * typed and pasted text into an amount in fen and a submit label. They check how the preset and
 * custom chips pick one choice at a time, and how a submission ends: the page closes only after
 * the balance has risen, and otherwise shows a notice or a failure dialog. provider() builds the
 * payment opener that the tests install with setPaymentOpener before pressing submit. It records
 * every address it receives in m_opened and, when told to pay, posts to that address's /complete
 * path over TLS. One test keeps the page's own payment sheet.
 */
#include <QCoroNetworkReply>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>

#include "account_fixture.h"
#include "components/confirm_dialog.h"
#include "components/tag.h"
#include "components/text_field.h"
#include "pages/account/topup_page.h"
#include "pages/account/topup_parts.h"
#include "support/accessibility.h"
#include "support/coro_test.h"
#include "support/payment_sheet_closer.h"

namespace veyra::account_test {
namespace {

class TopupPageTest : public AccountUiTest {
protected:
    // Plays the payment provider: pays the order on the demo's page (or not) and reports a
    // return to the success address either way, as a page that ends on it would.
    TopupPage::PaymentOpener provider(bool pay) {
        // The lambda captures this, so m_opened and m_backend are read when the page calls it; the
        // fixture has to outlive any task the page still holds.
        return [this, pay](QWidget*, QUrl address) -> QCoro::Task<bool> {
            m_opened.append(address);
            if (pay) {
                // The manager lives in the coroutine frame, so it stays alive across the co_await
                // on the post below.
                QNetworkAccessManager network;
                QNetworkRequest request(QUrl(address.toString() + QStringLiteral("/complete")));
                QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
                // The default TLS settings plus the demo backend's CA let the HTTPS post verify
                // the demo's certificate; without it the reply carries an SSL error and the
                // expectation below reports it.
                tls.addCaCertificate(m_backend->caCertificate());
                request.setSslConfiguration(tls);
                request.setRawHeader("Accept", "application/json");
                // The unique_ptr owns the finished reply, so it is deleted when the coroutine
                // frame ends.
                std::unique_ptr<QNetworkReply> reply(co_await network.post(request, QByteArray()));
                EXPECT_EQ(reply->error(), QNetworkReply::NoError)
                    << reply->errorString().toStdString();
            }
            // True is returned whether or not anything was paid, so the page cannot learn from
            // this value alone that money arrived; the unpaid test depends on exactly that.
            co_return true;
        };
    }

    // Key by key: each keystroke is one edit, filtered on its own.
    void type(TopupPage* page, const QString& text) {
        // Clearing first makes each case start from an empty field, so keys from the previous case
        // cannot combine with the new ones.
        page->customField()->lineEdit()->clear();
        // keyClicks sends one key event per character, so the field judges each character against
        // the text typed so far; a rejected character is simply skipped.
        QTest::keyClicks(page->customField()->lineEdit(), text);
    }

    // All at once, as a paste.
    void paste(TopupPage* page, const QString& text) {
        page->customField()->lineEdit()->clear();
        // insert() hands over the whole string as one edit; the table shows a paste is cut at its
        // first disallowed character ("8a8" keeps "8", "12٣" keeps "12").
        page->customField()->lineEdit()->insert(text);
    }

    // Every address the opener received, in order; empty means no payment page was opened.
    QList<QUrl> m_opened;
};

TEST_F(TopupPageTest, TheCustomFieldKeepsOnlyWhatTheRulesAllow) {
    // The page starts on the ¥20 preset (2000 fen) with the custom field hidden, and every control
    // has an accessible name.
    auto* page = show(new TopupPage(*m_container));
    EXPECT_EQ(page->amountFen(), 2000);
    EXPECT_EQ(page->submitButton()->text(), QStringLiteral("确认充值 ¥20.00"));
    EXPECT_FALSE(page->customField()->isVisibleTo(page));
    EXPECT_EQ(unnamedControls(page), "");

    // Choosing the custom chip shows and focuses the field; the label loses its amount and the
    // button stays disabled until a usable amount is entered.
    page->customChip()->click();
    ASSERT_TRUE(page->isCustomMode());
    ASSERT_TRUE(eventually([&] { return page->customField()->lineEdit()->hasFocus(); }));
    EXPECT_EQ(page->submitButton()->text(), QStringLiteral("确认充值"));
    EXPECT_FALSE(page->submitButton()->isEnabled());

    // Rows: how the text arrives, the text, what the field keeps, the amount in fen (none when
    // unusable) and the label. Typed "12345" keeps four integer digits and "12.345" keeps two
    // decimals, so 12.34 gives 1234 fen. "0.5" and "9999.01" are kept but give no amount, while
    // "9999" gives 999900, the highest shown.
    const struct {
        bool pasted;
        const char* typed;
        const char* kept;
        std::optional<qint64> fen;
        const char* button;
    } cases[] = {
        {false, "12345", "1234", 123400, "确认充值 ¥1234.00"},
        {false, "12.345", "12.34", 1234, "确认充值 ¥12.34"},
        {false, "0.5", "0.5", std::nullopt, "确认充值"},
        {false, "9999", "9999", 999900, "确认充值 ¥9999.00"},
        {false, "9999.01", "9999.01", std::nullopt, "确认充值"},
        {false, "8a8", "88", 8800, "确认充值 ¥88.00"},  // the letter alone is dropped
        {true, "8a8", "8", 800, "确认充值 ¥8.00"},
        {true, "２0", "", std::nullopt, "确认充值"},
        {true, "12٣", "12", 1200, "确认充值 ¥12.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.pasted) {
            paste(page, QString::fromUtf8(c.typed));
        } else {
            type(page, QString::fromUtf8(c.typed));
        }
        EXPECT_EQ(page->customField()->text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(page->amountFen(), c.fen);
        EXPECT_EQ(page->submitButton()->text(), QString::fromUtf8(c.button));
        // The button is enabled exactly when the field yields an amount.
        EXPECT_EQ(page->submitButton()->isEnabled(), c.fen.has_value());
    }

    // Back to a preset: the custom text stays, the preset is used.
    type(page, QStringLiteral("55"));
    // The third preset is ¥68 (6800 fen); the "55" left in the field is ignored while a preset is
    // chosen.
    page->presetChips()[2]->click();
    EXPECT_FALSE(page->isCustomMode());
    EXPECT_EQ(page->customField()->text(), QStringLiteral("55"));
    EXPECT_EQ(page->amountFen(), 6800);
    EXPECT_TRUE(page->presetChips()[2]->isChecked());
    EXPECT_FALSE(page->customChip()->isChecked());

    // A screen reader toggles rather than clicks: it chooses all the same, one chip at a time.
    page->customChip()->toggle();
    EXPECT_TRUE(page->isCustomMode());
    EXPECT_TRUE(page->customField()->isVisibleTo(page));
    EXPECT_FALSE(page->presetChips()[2]->isChecked());
    // Toggling the first preset (¥6, 600 fen) leaves custom mode and unchecks the custom chip.
    page->presetChips()[0]->toggle();
    EXPECT_FALSE(page->isCustomMode());
    EXPECT_EQ(page->amountFen(), 600);
    EXPECT_FALSE(page->customChip()->isChecked());
    // The chosen chip stays chosen when pressed again.
    page->presetChips()[0]->click();
    EXPECT_TRUE(page->presetChips()[0]->isChecked());
    EXPECT_EQ(page->amountFen(), 600);
}

TEST_F(TopupPageTest, APaidTopupIsReportedOnlyOnceTheBalanceHasRisen) {
    auto* page = show(new TopupPage(*m_container));
    page->setPaymentOpener(provider(true));
    page->wechatTile()->click();
    // The demo balance is read before submitting so the rise can be checked exactly.
    page->presetChips()[0]->click();  // ¥6
    const qint64 before = balance();
    QSignalSpy closed(page, &TopupPage::closeRequested);

    page->submitButton()->click();
    // closeRequested is the signal of success; the wait ends once the page has confirmed the
    // payment.
    ASSERT_TRUE(eventually([&] { return !closed.isEmpty(); }));
    // The balance rises by exactly the chosen 600 fen.
    EXPECT_EQ(balance(), before + 600);
    EXPECT_EQ(notices(), QStringList{QStringLiteral("充值成功！余额已到账")});
    ASSERT_EQ(m_opened.size(), 1);
    // The single opened address is the demo's /pay/ page for this order.
    EXPECT_TRUE(m_opened.front().path().startsWith(QStringLiteral("/pay/")));
}

TEST_F(TopupPageTest, AReturnAddressWithoutTheMoneyIsNotASuccess) {
    auto* page = show(new TopupPage(*m_container));
    // The provider reports a return without paying, so only the balance can tell the page the
    // truth.
    page->setPaymentOpener(provider(false));
    const qint64 before = balance();
    QSignalSpy closed(page, &TopupPage::closeRequested);

    page->submitButton()->click();
    // The page answers with the unfinished-payment notice, leaves the balance alone and does not
    // close.
    ASSERT_TRUE(eventually([&] { return !notices().isEmpty(); }));
    EXPECT_EQ(notices(), QStringList{QStringLiteral("支付未完成，请稍后在我的页面刷新余额")});
    EXPECT_EQ(balance(), before);
    EXPECT_TRUE(closed.isEmpty());
    // The button comes back enabled and no longer busy, so the user can try again.
    ASSERT_TRUE(eventually([&] { return page->submitButton()->isEnabled(); }));
    EXPECT_FALSE(page->submitButton()->isBusy());
}

TEST_F(TopupPageTest, TheEmbeddedSheetThatDoesNotConfirmLeavesThePageOpen) {
    // No opener is set, so the page's own payment sheet is used; PaymentSheetCloser closes it as
    // soon as it appears.
    auto* page = show(new TopupPage(*m_container));  // the real payment sheet
    QSignalSpy closed(page, &TopupPage::closeRequested);
    test::PaymentSheetCloser closer;
    page->submitButton()->click();
    // Two outcomes are accepted, because whether a web view can be made depends on the environment
    // the test runs in.
    ASSERT_TRUE(eventually([&] { return !notices().isEmpty() || shownOverlay<ConfirmDialog>(); }));
    if (auto* failure = shownOverlay<ConfirmDialog>()) {
        // No web view could be made here: the caller's failure dialog says so.
        EXPECT_EQ(failure->title(), QStringLiteral("充值失败"));
        EXPECT_EQ(failure->message(), QStringLiteral("无法加载网页组件"));
    } else {
        // closer.closed() counts sheets the helper closed; one means the payment page really
        // showed.
        EXPECT_EQ(closer.closed(), 1) << "the demo's payment page was shown";
        EXPECT_EQ(notices(), QStringList{QStringLiteral("支付未完成，请稍后在我的页面刷新余额")});
    }
    // In neither case does the page close, since no money arrived.
    EXPECT_TRUE(closed.isEmpty());
}

TEST_F(TopupPageTest, PanelAnswersWithoutAPageAndRefusals) {
    auto* page = show(new TopupPage(*m_container));
    page->setPaymentOpener(provider(true));
    const QString topup = QStringLiteral("/api/v1/bob/payment/topup");

    // A successful answer with a message and no payment page: the message becomes the notice and
    // no payment page opens.
    setFault(topup, answering(Json{{"ret", 1}, {"msg", "已受理，稍后到账"}}));
    page->submitButton()->click();
    ASSERT_TRUE(eventually([&] { return !notices().isEmpty(); }));
    EXPECT_EQ(notices(), QStringList{QStringLiteral("已受理，稍后到账")});
    EXPECT_TRUE(m_opened.isEmpty());

    // A refusal (ret 0) whose message starts with "Exception: " shows a failure dialog with that
    // prefix removed.
    setFault(topup, answering(Json{{"ret", 0}, {"msg", "Exception: 充值通道维护中"}}));
    // Wait until the first submission has finished and the button is usable again before clicking.
    ASSERT_TRUE(eventually([&] { return page->submitButton()->isEnabled(); }));
    page->submitButton()->click();
    auto* dialog = openOverlay<ConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("充值失败"));
    EXPECT_EQ(dialog->message(), QStringLiteral("充值通道维护中"));
    // press() reports whether a button with that text was found and pressed.
    EXPECT_TRUE(press(dialog, QStringLiteral("确定")));
    EXPECT_TRUE(m_opened.isEmpty());
}

}  // namespace
}  // namespace veyra::account_test
