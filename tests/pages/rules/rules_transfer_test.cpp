/*
 * Drives the rules page's backup and import buttons end to end, through scripted file dialogs, a
 * temporary directory and the import confirmation overlay. Before each click a test queues the
 * path the file dialog will return, because each click uses up one queued answer. The tests then
 * compare the provider states held by m_container with what was saved or expected. Every outcome
 * is reported by toasts in the fixture's window, so the tests wait for toast text rather than
 * polling files.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include "components/button.h"
#include "components/confirm_dialog.h"
#include "providers/app_presets.h"
#include "rules_ui_fixture.h"

namespace veyra::rules_ui_test {
namespace {

// Adds a temporary directory per test for backup and import files; QTemporaryDir removes it and
// its contents when the fixture is destroyed.
class RulesTransferTest : public RulesUiTest {
protected:
    void SetUp() override {
        RulesUiTest::SetUp();
        // The temporary directory is created when the fixture is constructed; if that failed, the
        // test stops here before any path from path() is used.
        ASSERT_TRUE(m_dir.isValid());
    }

    ScriptedFileDialogs& dialogs() { return *m_platform.fileDialogs; }
    // Joins a bare name under the temporary directory; the name may contain subfolders that do not
    // exist, which the failed-backup test relies on.
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    void writeFile(const QString& filePath, const QByteArray& text) {
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile closes when it leaves scope, so the text is on disk before a queued dialog
        // answer points the import at it.
        file.write(text);
    }

    // Answers the import's confirmation with the button of that text.
    void answerConfirmation(const QString& button, QString* message = nullptr) {
        auto* dialog = openOverlay<ConfirmDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), QStringLiteral("确认导入"));
        if (message) {
            *message = dialog->message();
        }
        // Every button whose text matches is clicked; overlayGone then confirms that the click
        // closed the dialog.
        for (Button* each : dialog->findChildren<Button*>()) {
            if (each->text() == button) {
                click(each);
            }
        }
        ASSERT_TRUE(overlayGone<ConfirmDialog>());
    }

    QTemporaryDir m_dir;
};

TEST_F(RulesTransferTest, BackupAndImportRoundTripThroughTheFileDialogs) {
    // Four entries across three stores (one proxy rule, two direct rules, one app route) are the
    // source of the summary's counts and of the 4 in the success toast.
    m_container->customProxyRulesProvider().add(QStringLiteral("p.example"));
    m_container->customDirectRulesProvider().add(QStringLiteral("10.0.0.0/8"));
    m_container->customDirectRulesProvider().add(QStringLiteral("d.example"));
    m_container->appRoutesProvider().add(appPresets()[1].toRoute());
    // The snapshots are taken after the additions; QList equality also compares order, so the
    // import must restore entries in their saved order.
    const QStringList proxy = m_container->customProxyRulesProvider().state();
    const QStringList direct = m_container->customDirectRulesProvider().state();
    const QList<AppRoute> routes = m_container->appRoutesProvider().state();

    dialogs().enqueueAnswer(path("backup.json"));
    click(page().customRules()->backupButton());
    ASSERT_TRUE(eventually([&] { return toastMessages().contains(QStringLiteral("规则已备份")); }));
    // Exactly one recorded request shows that the backup asked for a save location once and used
    // the queued answer.
    ASSERT_EQ(dialogs().requests().size(), 1);
    EXPECT_EQ(dialogs().requests()[0].title, QStringLiteral("选择备份保存位置"));
    EXPECT_EQ(dialogs().requests()[0].suggestedName, QStringLiteral("vexl_rules_backup.json"));
    // The newest toast is the backup toast waited for above; its action button copies the saved
    // path to the platform clipboard.
    Toast* saved = Toast::shownIn(m_window.get()).last();
    ASSERT_NE(saved->actionButton(), nullptr);
    EXPECT_EQ(saved->actionButton()->text(), QStringLiteral("复制路径"));
    saved->actionButton()->click();
    EXPECT_EQ(m_platform.clipboard->text(), path("backup.json"));

    // Emptying the stores leaves the import as the only way the snapshots can match again; the
    // route is removed by the id it received when added.
    m_container->customProxyRulesProvider().remove(QStringLiteral("p.example"));
    m_container->customDirectRulesProvider().remove(QStringLiteral("10.0.0.0/8"));
    m_container->customDirectRulesProvider().remove(QStringLiteral("d.example"));
    m_container->appRoutesProvider().remove(routes[0].id);

    dialogs().enqueueAnswer(path("backup.json"));
    click(page().customRules()->importButton());
    QString summary;
    answerConfirmation(QStringLiteral("导入"), &summary);
    // The summary lists 1 proxy rule, 1 app route and 2 direct rules in that order, followed by
    // the note about merging and skipping duplicates.
    EXPECT_EQ(summary,
              QStringLiteral("备份包含：\n• 1 条代理规则\n• 1 条应用分流规则\n• 2 "
                             "条直连规则\n\n导入将与现有规则合并（重复项自动跳过），是否继续？"));
    ASSERT_TRUE(
        eventually([&] { return toastMessages().contains(QStringLiteral("导入成功：4 条")); }));
    EXPECT_EQ(m_container->customProxyRulesProvider().state(), proxy);
    EXPECT_EQ(m_container->customDirectRulesProvider().state(), direct);
    EXPECT_EQ(m_container->appRoutesProvider().state(), routes);
}

TEST_F(RulesTransferTest, ImportSkipsInvalidEntriesAndSaysHowMany) {
    writeFile(path("mixed.json"),
              R"({"proxyRules":["ok.example","10.0.0.0/40"],"directRules":["a b"],
                  "appRoutes":[{"id":"x","name":"X","domains":["x.example"]}]})");
    dialogs().enqueueAnswer(path("mixed.json"));
    click(page().customRules()->importButton());
    answerConfirmation(QStringLiteral("导入"));
    ASSERT_TRUE(eventually([&] {
        return toastMessages().contains(QStringLiteral("导入成功：4 条（跳过 2 条无效规则）"));
    })) << toastMessages().join(u'|').toStdString();
    EXPECT_EQ(m_container->customProxyRulesProvider().state(),
              QStringList{QStringLiteral("ok.example")});
    EXPECT_TRUE(m_container->customDirectRulesProvider().state().isEmpty());
    EXPECT_EQ(m_container->appRoutesProvider().state().size(), 1);
}

TEST_F(RulesTransferTest, CancelledImportAndUnreadableFilesChangeNothing) {
    writeFile(path("good.json"), R"({"proxyRules":["ok.example"]})");
    writeFile(path("array.json"), R"(["ok.example"])");
    // Snapshots every stored preference; the three attempts below must leave it exactly equal.
    const auto before = m_preferences->values();

    dialogs().enqueueAnswer(path("good.json"));
    click(page().customRules()->importButton());
    // Cancelling at the confirmation imports nothing, even though good.json is valid.
    answerConfirmation(QStringLiteral("取消"));

    // A null answer means no file was chosen; no confirmation opens, so none is answered here.
    dialogs().enqueueAnswer(std::nullopt);
    click(page().customRules()->importButton());

    // A top-level array instead of an object produces a failure toast rather than a confirmation.
    dialogs().enqueueAnswer(path("array.json"));
    click(page().customRules()->importButton());
    ASSERT_TRUE(eventually([&] {
        const QStringList shown = toastMessages();
        return std::any_of(shown.cbegin(), shown.cend(), [](const QString& message) {
            return message.startsWith(QStringLiteral("导入失败："));
        });
    }));
    EXPECT_EQ(m_preferences->values(), before);
    // Zero pending answers shows that each of the three clicks consumed its queued answer.
    EXPECT_EQ(dialogs().pendingAnswers(), 0);
}

TEST_F(RulesTransferTest, AFailedBackupIsReported) {
    // These subfolders under the temporary directory are never created, so writing the backup
    // there fails.
    dialogs().enqueueAnswer(path("missing/dir/backup.json"));
    click(page().customRules()->backupButton());
    ASSERT_TRUE(eventually([&] {
        const QList<Toast*> toasts = Toast::shownIn(m_window.get());
        return !toasts.isEmpty() &&
               toasts.last()->message().startsWith(QStringLiteral("备份失败："));
    }));
    // The failure toast must also use the error kind, not just carry the failure text.
    EXPECT_EQ(Toast::shownIn(m_window.get()).last()->kind(), ToastKind::error);
}

}  // namespace
}  // namespace veyra::rules_ui_test
