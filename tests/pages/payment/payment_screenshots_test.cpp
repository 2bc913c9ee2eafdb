#include "real_payment_fixture.h"

#include "components/theme.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>

namespace veyra {
namespace {

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
QString screenshotDir(const QTemporaryDir& scratch) {
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    return scratch.path();
}

class PaymentScreenshots : public RealPaymentPageTest {
protected:
    void TearDown() override {
        Theme::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()), ThemeMode::light);
        RealPaymentPageTest::TearDown();
    }

    QTemporaryDir m_scratch;
};

TEST_F(PaymentScreenshots, TheDemoPayPageInTheSheetInLightAndDark) {
    const QDir dir(screenshotDir(m_scratch));
    m_window->resize(960, 680);
    m_window->setAutoFillBackground(true);
    const struct {
        ThemeMode mode;
        const char* file;
    } shots[] = {{ThemeMode::light, "payment_sheet_light.png"},
                 {ThemeMode::dark, "payment_sheet_dark.png"}};
    for (const auto& shot : shots) {
        Theme::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()), shot.mode);
        const auto run = openAndWaitForThePage();
        ASSERT_TRUE(m_sheet);
        // The engine paints a moment after the load ends.
        QTest::qWait(1500);
        const QImage image = m_window->grab().toImage();
        EXPECT_EQ(image.size(), QSize(960, 680));
        EXPECT_TRUE(image.save(dir.filePath(QString::fromLatin1(shot.file))));
        m_sheet->closeButton()->click();
        ASSERT_TRUE(eventually([&] { return run->resumed > 0; }, kPageLimit));
    }
}

}  // namespace
}  // namespace veyra
