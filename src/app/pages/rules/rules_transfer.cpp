/*
 * Runs the backup and restore of custom rules as coroutines. Export builds the backup text from
 * the direct, proxy and app-route providers, asks for a save path and writes the file. Import asks
 * for a file, parses it, shows a summary for confirmation and merges the backup into the same
 * providers. After every await the code checks that both this object and the page still exist,
 * because either may be gone when the coroutine resumes. An AppError from any step ends the flow
 * with an error toast, which is shown only if the page is still there.
 */
#include "pages/rules/rules_transfer.h"

#include <QFile>

#include <chrono>

#include "components/confirm_dialog.h"
#include "components/toast.h"
#include "providers/app_container.h"
#include "providers/rules_backup.h"

namespace veyra {

namespace {

// Result code of the import button; the cancel button and any dismissal give
// ConfirmDialog::kDismissed instead.
constexpr int kImportChosen = 1;
const QStringList kJsonFilter = {QStringLiteral("JSON (*.json)")};

// The counts come straight from the parsed backup, before merging, so entries the merge will skip
// as duplicates are still counted here.
QString importSummary(const RulesBackupContent& backup) {
    return QStringLiteral("备份包含：\n• ") + QString::number(backup.proxyRules.size()) +
           QStringLiteral(" 条代理规则\n• ") + QString::number(backup.appRoutes.size()) +
           QStringLiteral(" 条应用分流规则\n• ") + QString::number(backup.directRules.size()) +
           QStringLiteral(" 条直连规则\n\n导入将与现有规则合并（重复项自动跳过），是否继续？");
}

// The skipped-invalid clause is added only when the count is nonzero. For example, 12 entries with
// 0 skipped give one clause, while 12 with 3 skipped add a parenthesis naming 3.
QString importSuccess(const RulesMergeResult& result) {
    QString text =
        QStringLiteral("导入成功：") + QString::number(result.entryCount) + QStringLiteral(" 条");
    if (result.invalidSkipped > 0) {
        text += QStringLiteral("（跳过 ") + QString::number(result.invalidSkipped) +
                QStringLiteral(" 条无效规则）");
    }
    return text;
}

// The answer of a dialog, told once the dialog is gone for good: the dialog deletes itself right
// after it finishes, and a wait on its own signal could be dropped with it. A dialog that went
// down with its window counts as dismissed.
class DialogAnswer : public QObject {
    Q_OBJECT
public:
    // Both connections use this object as their context, so they are cut if the DialogAnswer is
    // destroyed first. finished stores the result before destroyed emits gone, so the answer is
    // ready when gone arrives.
    explicit DialogAnswer(ModalOverlay* dialog) {
        connect(dialog, &ModalOverlay::finished, this, [this](int result) { m_result = result; });
        connect(dialog, &QObject::destroyed, this, &DialogAnswer::gone);
    }
    int result() const { return m_result; }

Q_SIGNALS:
    void gone();

private:
    int m_result = ModalOverlay::kDismissed;
};

// A file that cannot be opened throws AppError with Qt's error text, so it is reported through the
// same toast as a parse failure.
QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(file.errorString());
    }
    return file.readAll();
}

}  // namespace

RulesTransfer::RulesTransfer(AppContainer& container, QWidget* page)
    : QObject(page), m_container(container), m_page(page) {}

QCoro::Task<> RulesTransfer::exportRules() {
    // The guard is checked after each co_await, because the page, and this child object with it,
    // may be deleted while a dialog is open.
    const QPointer<RulesTransfer> self(this);
    // The local copy of the shared_ptr keeps the dialog service alive across the co_await below.
    const std::shared_ptr<FileDialogs> dialogs = m_container.platform().fileDialogs;
    try {
        // The backup text and its timestamp are produced before the user picks a path, so the file
        // holds the rules as they were when export began.
        const QByteArray text = buildRulesBackup(m_container.customDirectRulesProvider().state(),
                                                 m_container.customProxyRulesProvider().state(),
                                                 m_container.appRoutesProvider().state(),
                                                 std::chrono::system_clock::now());
        if (!dialogs) {
            throw AppError(QStringLiteral("无法打开保存对话框"));
        }
        const std::optional<QString> path =
            co_await dialogs->saveFile(QStringLiteral("选择备份保存位置"),
                                       QStringLiteral("vexl_rules_backup.json"), kJsonFilter);
        // A cancelled picker gives no path or an empty one; either way the flow ends without a
        // message.
        if (!self || !m_page || !path || path->isEmpty()) {
            co_return;
        }
        writeRulesBackupFile(*path, text);
        ToastOptions options;
        // The toast stays until dismissed so that its copy-path action remains reachable.
        options.durationMs = ToastOptions::kUntilDismissed;
        options.actionText = QStringLiteral("复制路径");
        // The action captures the clipboard pointer and the path by value, so it never touches
        // this object, even if it fires after the transfer is gone.
        options.action = [clipboard = m_container.platform().clipboard, copied = *path] {
            if (clipboard) {
                clipboard->setText(copied);
            }
        };
        Toast::show(m_page, QStringLiteral("规则已备份"), options);
    } catch (const AppError& error) {
        if (self && m_page) {
            Toast::showError(m_page, QStringLiteral("备份失败：") + error.message());
        }
    }
}

QCoro::Task<> RulesTransfer::importRules() {
    const QPointer<RulesTransfer> self(this);
    const std::shared_ptr<FileDialogs> dialogs = m_container.platform().fileDialogs;
    // Without a dialog service, import ends with no message, whereas export reports an error in
    // the same case.
    if (!dialogs) {
        co_return;
    }
    try {
        const std::optional<QString> path =
            co_await dialogs->openFile(QStringLiteral("选择备份文件"), kJsonFilter);
        if (!self || !m_page || !path || path->isEmpty()) {
            co_return;
        }
        const RulesBackupContent backup = readRulesBackup(readWholeFile(*path));
        auto* dialog = new ConfirmDialog(m_page, QStringLiteral("确认导入"), importSummary(backup));
        dialog->addAction(QStringLiteral("取消"), ButtonVariant::text, ConfirmDialog::kDismissed);
        dialog->addAction(QStringLiteral("导入"), ButtonVariant::filled, kImportChosen);
        // answer lives in the coroutine frame and is connected before open, so it is in place to
        // catch the dialog's finish and destruction.
        DialogAnswer answer(dialog);
        dialog->open();
        // The flow waits for the dialog's destruction rather than its finished signal, for the
        // reason given on DialogAnswer.
        co_await qCoro(&answer, &DialogAnswer::gone);
        if (!self || !m_page || answer.result() != kImportChosen) {
            co_return;
        }
        // The merge runs only after the import button is chosen, and it changes the three
        // providers in place.
        const RulesMergeResult result = mergeRulesBackup(
            backup, m_container.customDirectRulesProvider(), m_container.customProxyRulesProvider(),
            m_container.appRoutesProvider());
        Toast::show(m_page, importSuccess(result));
    } catch (const AppError& error) {
        if (self && m_page) {
            Toast::showError(m_page, QStringLiteral("导入失败：") + error.message());
        }
    }
}

}  // namespace veyra

#include "rules_transfer.moc"
