/*
 * Theme tests for the profile page that judge colours by pixel lightness. Window grabs are sampled
 * at chosen points, and selected labels are rendered on their own to find their text colour. Both
 * checks run in light mode and again right after dark is picked in the theme dialog.
 * ProfileScreenshots reuses the fixture to save the profile, its two dialogs and two account
 * variants in both modes.
 */
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include "components/choice_dialog.h"
#include "components/confirm_dialog.h"
#include "components/switch_row.h"
#include "components/toast.h"
#include "pages/root/theme_controller.h"
#include "profile_fixture.h"

namespace veyra::account_test {
namespace {

// Lightness of the window's pixel under a point of widget.
int lightnessAt(QWidget* window, const QImage& image, QWidget* widget, QPoint point) {
    // The point is mapped from widget to window coordinates because the image is a grab of the
    // whole window.
    return image.pixelColor(widget->mapTo(window, point)).lightness();
}

// The lightest drawn pixel of a label on its own: its text, whatever lies behind it.
int textLightness(QLabel* label) {
    // The image starts transparent, so only pixels the label paints carry alpha. Only those above
    // 160 count, which leaves out faint edges; a label that paints nothing gives 0.
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int lightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 160) {
                lightest = qMax(lightest, pixel.lightness());
            }
        }
    }
    return lightest;
}

// Searches every descendant of root and returns the first label whose text matches exactly, or
// nullptr.
QLabel* labelWithText(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

TEST_F(ProfileTest, ChoosingDarkInTheThemeDialogRepaintsTheProfileAtOnce) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Light is set before the controller starts, so the first look is known; the short wait lets
    // it be applied and painted.
    m_container->themeModeProvider().set(ThemeMode::light);
    ThemeController theme(*app, m_container->themeModeProvider());
    theme.start();
    QTest::qWait(100);
    struct Spot {
        const char* what;
        QWidget* widget;
        QPoint point;
    };
    // Inside the user card, in a section card beside a tile's title, in a
    // and in a statistic.
    const QList<Spot> spots = {
        {"user card", card(), QPoint(card()->width() / 2, 8)},
        {"tile", tile(QStringLiteral("社区")),
         QPoint(tile(QStringLiteral("社区"))->width() / 2, 6)},
        {"statistic", body()->stats().at(1), QPoint(8, body()->stats().at(1)->height() / 2)},
    };
    // Words drawn in colours set once: a section's title and the launch-at-login row's title.
    const QList<QLabel*> words = {labelWithText(body(), QStringLiteral("应用")),
                                  labelWithText(body(), QStringLiteral("开机启动")),
                                  labelWithText(body(), QStringLiteral("剩余天数"))};
    // In light mode these words must be dark (under 140) and the sampled backgrounds light (over
    // 170).
    for (QLabel* label : words) {
        ASSERT_NE(label, nullptr);
        EXPECT_LT(textLightness(label), 140) << label->text().toStdString();
    }
    const QImage light = m_window->grab().toImage();
    for (const Spot& spot : spots) {
        EXPECT_GT(lightnessAt(m_window.get(), light, spot.widget, spot.point), 170) << spot.what;
    }

    tile(QStringLiteral("主题外观"))->click();
    auto* dialog = openOverlay<ChoiceDialog>();
    ASSERT_NE(dialog, nullptr);
    // Row 1 is the current light mode, and row 2 picks dark.
    EXPECT_TRUE(dialog->rows().at(1)->isChecked()) << "the current mode is marked";
    dialog->rows().at(2)->click();
    ASSERT_TRUE(
        eventually([&] { return m_container->themeModeProvider().state() == ThemeMode::dark; }));
    // Only a brief wait before the dark grab, because the repaint must follow the choice at once.
    QTest::qWait(50);

    const QImage dark = m_window->grab().toImage();
    for (const Spot& spot : spots) {
        EXPECT_LT(lightnessAt(m_window.get(), dark, spot.widget, spot.point), 90) << spot.what;
    }
    // Labels whose colours are set once must still be redrawn light on the dark look.
    for (QLabel* label : words) {
        EXPECT_GT(textLightness(label), 160) << label->text().toStdString();
    }
    EXPECT_EQ(tile(QStringLiteral("主题外观"))->valueText(), QStringLiteral("深色"));
}

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
class ProfileScreenshots : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // The folder is chosen after the fixture's own setup; the scratch directory is removed
        // together with the test object.
        m_dir = QDir(qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")
                         ? QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots")
                         : m_scratch.path());
    }

    void save(const QString& name, ThemeMode mode) {
        // Lets the window settle before the grab.
        QTest::qWait(350);
        const QImage image = m_window->grab().toImage();
        // Every picture must have the window's fixed 960 × 680 size.
        EXPECT_EQ(image.size(), QSize(960, 680));
        const QString file = name + (mode == ThemeMode::light ? QStringLiteral("_light.png")
                                                              : QStringLiteral("_dark.png"));
        EXPECT_TRUE(image.save(m_dir.filePath(file))) << file.toStdString();
    }

    QTemporaryDir m_scratch;
    QDir m_dir;
};

TEST_F(ProfileScreenshots, ProfileItsVariantsTheThemeDialogAndAbout) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        // Applies the look directly, without going through the mode provider.
        Theme::apply(*app, mode);
        m_backend->setAccountStyle(demo::AccountStyle::asStored);
        refreshNow();
        // Notices from the refresh are hidden so they stay out of the pictures.
        for (Toast* toast : Toast::shownIn(m_window.get())) {
            toast->hide();
        }
        save(QStringLiteral("profile"), mode);

        profile()->showThemeDialog();
        ASSERT_NE(openOverlay<ChoiceDialog>(), nullptr);
        save(QStringLiteral("profile_theme_dialog"), mode);
        // Dismisses the theme dialog and waits for it to be gone before the next overlay opens.
        shownOverlay<ChoiceDialog>()->closeWithResult(ModalOverlay::kDismissed);
        ASSERT_TRUE(eventually([&] { return shownOverlay<ChoiceDialog>() == nullptr; }));

        profile()->showAboutDialog();
        ASSERT_NE(openOverlay<ConfirmDialog>(), nullptr);
        save(QStringLiteral("profile_about"), mode);
        ASSERT_TRUE(press(shownOverlay<ConfirmDialog>(), QStringLiteral("关闭")));
        ASSERT_TRUE(eventually([&] { return shownOverlay<ConfirmDialog>() == nullptr; }));

        for (const auto& [style, name] :
             {std::pair{demo::AccountStyle::expired, QStringLiteral("profile_expired")},
              std::pair{demo::AccountStyle::unlimited, QStringLiteral("profile_unlimited")}}) {
            m_backend->setAccountStyle(style);
            refreshNow();
            for (Toast* toast : Toast::shownIn(m_window.get())) {
                toast->hide();
            }
            save(name, mode);
        }
    }
}

}  // namespace
}  // namespace veyra::account_test
