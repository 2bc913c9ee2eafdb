/*
 * Checks the pieces behind the shell's error banner. firstLine and errorTextOrFallback pick the
 * text, clampLines fits it into a width and a line limit, and ErrorBanner shows it over the shell
 * only while the tunnel status is error. The card shows just the first line, cut to three lines
 * with an ellipsis when it is long. ErrorDetailsDialog, opened from the details button, shows the
 * whole message followed by the recent logs in a read-only body. The shell tests drive the tunnel
 * with become() and read back the banner's text and geometry.
 */
#include <QTest>
#include <QTextEdit>

#include "components/button.h"
#include "pages/shell/clamped_label.h"
#include "pages/shell/error_banner.h"
#include "pages/shell/frosted_nav_bar.h"
#include "shell_ui_fixture.h"
#include "support/eventually.h"

namespace veyra::shell_ui_test {
namespace {

TEST(ErrorBannerTextTest, FirstLineAndFallback) {
    struct Case {
        QString message;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("sing-box 启动超时"), QStringLiteral("sing-box 启动超时")},
        {QStringLiteral("连接失败：进程退出\n第二行\n第三行"),
         QStringLiteral("连接失败：进程退出")},
        {QStringLiteral("Windows 换行\r\n下一行"), QStringLiteral("Windows 换行")},
        {QStringLiteral("\n首行为空"), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstLine(c.message), c.expected) << c.message.toStdString();
    }
    // A missing message and an empty message both fall back to the same default text.
    EXPECT_EQ(errorTextOrFallback(std::nullopt), QStringLiteral("连接失败"));
    EXPECT_EQ(errorTextOrFallback(QString()), QStringLiteral("连接失败"));
    EXPECT_EQ(errorTextOrFallback(QStringLiteral("端口被占用")), QStringLiteral("端口被占用"));
}

TEST(ClampLinesTest, KeepsAtMostTheGivenLinesAndMarksTheCut) {
    const QFont font = Theme::font(14);
    const QString shortText = QStringLiteral("启动失败");
    // At 400 px with size 14, the four characters fit on one line, which comes back unchanged.
    EXPECT_EQ(clampLines(shortText, font, 400, 3), QStringList{shortText});
    // Empty input gives no lines at all, rather than one empty line.
    EXPECT_TRUE(clampLines(QString(), font, 400, 3).isEmpty());

    const QString longText =
        QStringLiteral("无法连接到节点，请检查网络设置或更换节点后重试。").repeated(12);
    // Twelve repeats cannot fit into three 200 px lines, so the third line is cut and ends in the
    // ellipsis.
    const QStringList lines = clampLines(longText, font, 200, 3);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("…")));
    const QFontMetrics metrics(font);
    // Each kept line, including the last one with its ellipsis, stays within 200 px.
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), 200) << line.toStdString();
    }
    // A path without spaces still breaks instead of running off the card.
    const QString path = QStringLiteral("/Applications/Veyra.app/Contents/MacOS/").repeated(6);
    EXPECT_GT(clampLines(path, font, 200, 3).size(), 1);
}

class ErrorBannerShellTest : public ShellUiTest {
protected:
    ErrorBanner* banner() const { return m_shell->errorBanner(); }

    ErrorDetailsDialog* openDetails() {
        QTest::mouseClick(banner()->detailsButton(), Qt::LeftButton);
        const auto dialogs = m_window->findChildren<ErrorDetailsDialog*>();
        // Returns the newest dialog, or null when the click opened none.
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }
};

TEST_F(ErrorBannerShellTest, ShownOnlyWhileTheTunnelIsInError) {
    EXPECT_FALSE(banner()->isVisible());
    for (TunnelStatus status : {TunnelStatus::connecting, TunnelStatus::connected,
                                TunnelStatus::disconnecting, TunnelStatus::disconnected}) {
        // Each non-error status is set with a stale message, which must not make the banner show.
        tunnel().become(status, QStringLiteral("旧的错误"));
        EXPECT_FALSE(banner()->isVisible()) << tunnelStatusName(status).toStdString();
    }
    tunnel().become(TunnelStatus::error, QStringLiteral("sing-box 已退出"));
    EXPECT_TRUE(banner()->isVisible());
    EXPECT_EQ(banner()->shownText(), QStringLiteral("sing-box 已退出"));

    // Where it sits: 12 in from the sides, its bottom 90 above the window's bottom, clear of the
    // bar.
    const QRect geometry = banner()->geometry();
    EXPECT_EQ(geometry.left(), 12);
    // QRect::right() is left + width - 1, hence the - 1; for example, a 960 px wide shell with a
    // 12 px margin ends the banner at x = 947.
    EXPECT_EQ(m_shell->width() - geometry.right() - 1, 12);
    EXPECT_EQ(m_shell->height() - geometry.bottom() - 1, 90);
    // The top of the bar's body rect for this size lies below the banner's bottom, so the two do
    // not overlap.
    EXPECT_LT(geometry.bottom(), navBarBodyRect(m_shell->size(), 0).top());

    // Leaving the error state hides the banner again.
    tunnel().become(TunnelStatus::connecting);
    EXPECT_FALSE(banner()->isVisible());
}

TEST_F(ErrorBannerShellTest, CardShowsTheFirstLineAndTheDialogTheWholeStory) {
    const QString message = QStringLiteral(
        "sing-box 启动失败\nFATAL[0000] start service: "
        "listen tcp 127.0.0.1:10808: bind: address in use");
    const QStringList logs = {QStringLiteral("INFO[0000] network: updated default interface"),
                              QStringLiteral("FATAL[0000] start service: bind: address in use")};
    tunnel().become(TunnelStatus::error, message, logs);
    EXPECT_EQ(banner()->shownText(), QStringLiteral("sing-box 启动失败"));
    EXPECT_EQ(banner()->textLabel()->shownLines(),
              QStringList{QStringLiteral("sing-box 启动失败")});

    ErrorDetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    // Lets the overlay finish opening before the body is measured.
    QTest::qWait(300);
    QTextEdit* body = dialog->body();
    // The body has the fixed height kBodyHeight and is read-only but mouse-selectable, so its text
    // can be copied.
    EXPECT_EQ(body->height(), ErrorDetailsDialog::kBodyHeight);
    EXPECT_TRUE(body->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(body->isReadOnly());
    const QString text = body->toPlainText();
    // The full message comes first, then a log heading, then the log lines joined by newlines.
    EXPECT_TRUE(text.startsWith(message)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("最近日志")));
    EXPECT_TRUE(text.contains(logs.join(QLatin1Char('\n'))));
    EXPECT_EQ(dialog->closeButton()->text(), QStringLiteral("关闭"));
    QSignalSpy finished(dialog, &ModalOverlay::finished);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    // The finished signal may arrive after the click returns, so the test waits for exactly one.
    EXPECT_TRUE(eventually([&] { return finished.size() == 1; }));
}

TEST_F(ErrorBannerShellTest, WithoutLogsTheDialogHasNoLogSection) {
    tunnel().become(TunnelStatus::error, QStringLiteral("<b>配置无效</b>\n第二行"));
    ErrorDetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->body()->toPlainText(), QStringLiteral("<b>配置无效</b>\n第二行"))
        << "no log heading, and markup-like text stays literal";
    dialog->closeWithResult(0);
}

TEST_F(ErrorBannerShellTest, NoMessageFallsBackToConnectionFailed) {
    // With no message and one log line, the fallback text is used both on the card and in the
    // dialog.
    tunnel().become(TunnelStatus::error, std::nullopt, {QStringLiteral("ERROR exit status 1")});
    EXPECT_EQ(banner()->shownText(), QStringLiteral("连接失败"));
    ErrorDetailsDialog* dialog = openDetails();
    ASSERT_NE(dialog, nullptr);
    const QString text = dialog->body()->toPlainText();
    // A newline separates the fallback from the log section that follows.
    EXPECT_TRUE(text.startsWith(QStringLiteral("连接失败\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("ERROR exit status 1")));
    dialog->closeWithResult(0);
}

TEST_F(ErrorBannerShellTest, ALongFirstLineIsCutToThreeLines) {
    const QString longLine =
        QStringLiteral("无法启动代理核心，配置文件中的入站端口已被其他程序占用。").repeated(10);
    // Ten repeats make a single first line far wider than the banner.
    tunnel().become(TunnelStatus::error, longLine);
    const QStringList lines = banner()->textLabel()->shownLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("…")));
    // Limiting the text to three lines keeps the card under 140 px tall.
    EXPECT_LT(banner()->height(), 140);
}

}  // namespace
}  // namespace veyra::shell_ui_test
