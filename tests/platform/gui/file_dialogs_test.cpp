/*
 * Drives QtFileDialogs by playing the user. answerNextDialog polls every 20 ms for a visible
 * QFileDialog and hands it to a callback that selects a file and accepts, rejects, or deletes the
 * parent window. Meanwhile the test awaits openFile or saveFile with a 30 s limit and checks the
 * answer, which is a path or nullopt.
 */
#include "platform/gui/qt_file_dialogs.h"
#include "support/coro_test.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

namespace veyra {
namespace {

using namespace std::chrono_literals;

QFileDialog* openDialog() {
    // The dialog is found by type among the top-level widgets, not through QtFileDialogs. The
    // first visible one is taken.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Plays the user: once the dialog is up, answer it.
void answerNextDialog(std::function<void(QFileDialog*)> answer) {
    // The dialog only appears once the awaited call has begun, so the answer is scheduled before
    // the await. The timer has no parent and deletes itself once it finds a dialog.
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (QFileDialog* dialog = openDialog()) {
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start(20);
}

class QtFileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates an empty rules.json so the open dialog has an existing file to select.
        QFile file(m_dir.filePath(QStringLiteral("rules.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
    QWidget m_window;
    // Constructed with m_window. Members are destroyed in reverse order, so the window outlives
    // m_dialogs.
    QtFileDialogs m_dialogs{&m_window};
};

TEST_F(QtFileDialogsTest, OpenAnswersTheChosenFile) {
    const QString chosen = m_dir.filePath(QStringLiteral("rules.json"));
    QStringList filtersShown;
    answerNextDialog([&](QFileDialog* dialog) {
        filtersShown = dialog->nameFilters();
        dialog->setDirectory(m_dir.path());
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();  // the Open or Save button
    });

    const auto path = await(
        m_dialogs.openFile(QStringLiteral("导入规则"), {QStringLiteral("JSON (*.json)")}), 30s);

    EXPECT_EQ(path, chosen);
    EXPECT_EQ(filtersShown, QStringList{QStringLiteral("JSON (*.json)")});
}

TEST_F(QtFileDialogsTest, CancellingAnswersNothing) {
    answerNextDialog([](QFileDialog* dialog) { dialog->reject(); });

    EXPECT_EQ(await(m_dialogs.openFile(QStringLiteral("导入规则"), {}), 30s), std::nullopt);
}

TEST_F(QtFileDialogsTest, SaveOffersTheSuggestedName) {
    QString offered;
    answerNextDialog([&](QFileDialog* dialog) {
        // Read before anything is changed, so it shows the name the dialog proposed. Only the
        // ending is checked, because the directory is not fixed.
        offered = dialog->selectedFiles().value(0);
        dialog->setDirectory(m_dir.path());
        dialog->selectFile(m_dir.filePath(QStringLiteral("backup.json")));
        static_cast<QDialog*>(dialog)->accept();  // the Open or Save button
    });

    const auto path =
        await(m_dialogs.saveFile(QStringLiteral("导出规则"), QStringLiteral("veyra_rules.json"),
                                 {QStringLiteral("JSON (*.json)")}),
              30s);

    EXPECT_TRUE(offered.endsWith(QStringLiteral("veyra_rules.json"))) << offered.toStdString();
    EXPECT_EQ(path, m_dir.filePath(QStringLiteral("backup.json")));
}

// The window passed to QtFileDialogs is deleted while its dialog is open. The awaited call must
// then answer nullopt within the limit.
TEST(QtFileDialogs, ADialogTakenDownWithItsWindowAnswersNothing) {
    auto* window = new QWidget;
    QtFileDialogs dialogs(window);
    answerNextDialog([window](QFileDialog*) { delete window; });

    EXPECT_EQ(await(dialogs.openFile(QStringLiteral("导入规则"), {}), 30s), std::nullopt);
}

}  // namespace
}  // namespace veyra
