/*
 * Checks the kit Button. While busy it swallows clicks and runs a spinner, keeping its label and
 * size. Leaving busy does not re-enable a button that was disabled beforehand. A separate test
 * checks which scheme colours buttonColors picks for each variant.
 */
#include <QSignalSpy>
#include <QVBoxLayout>

#include "components/button.h"
#include "window_fixture.h"

namespace veyra {
namespace {

class ButtonTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        m_button = new Button(QStringLiteral("登录"), ButtonVariant::filled, window());
        // A real geometry on a shown window, so QTest::mouseClick lands on the button's centre.
        m_button->setGeometry(20, 20, 200, 40);
        m_button->show();
    }
    Button* m_button = nullptr;
};

TEST_F(ButtonTest, BusyButtonIgnoresClicksAndSpins) {
    QSignalSpy clicks(m_button, &Button::clicked);
    // Taken before going busy, to prove the spinner does not change the button's size.
    const QSize idleHint = m_button->sizeHint();

    m_button->setBusy(true);
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(m_button->isSpinnerRunning());
    EXPECT_EQ(m_button->text(), QStringLiteral("登录"));
    EXPECT_EQ(m_button->sizeHint(), idleHint);

    m_button->setBusy(false);
    EXPECT_FALSE(m_button->isSpinnerRunning());
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

// Going busy and back must restore the state from before busy, not simply enable the button.
TEST_F(ButtonTest, LeavingBusyKeepsAnEarlierDisabledState) {
    m_button->setEnabled(false);
    m_button->setBusy(true);
    m_button->setBusy(false);
    EXPECT_FALSE(m_button->isEnabled());
}

TEST(ButtonColorsTest, VariantsAndDisabledState) {
    // Colours depend only on the scheme derived from this seed, so each expectation names the
    // scheme role it should match.
    const ColorScheme s = ColorScheme::fromSeed(QColor(0x67, 0x50, 0xA4), false);
    EXPECT_EQ(buttonColors(ButtonVariant::filled, s, true).background, s.primary);
    EXPECT_EQ(buttonColors(ButtonVariant::filled, s, true).foreground, s.onPrimary);
    EXPECT_EQ(buttonColors(ButtonVariant::tonal, s, true).background, s.secondaryContainer);
    EXPECT_EQ(buttonColors(ButtonVariant::outlined, s, true).border, s.outline);
    // The text variant paints no background at all (alpha 0).
    EXPECT_EQ(buttonColors(ButtonVariant::text, s, true).background.alpha(), 0);
    // The fourth argument switches the foreground to the scheme's error colour.
    EXPECT_EQ(buttonColors(ButtonVariant::text, s, true, true).foreground, s.error);
    // The disabled state changes the background and brings foreground alpha under one half.
    const ButtonColors disabled = buttonColors(ButtonVariant::filled, s, false);
    EXPECT_NE(disabled.background, s.primary);
    EXPECT_LT(disabled.foreground.alphaF(), 0.5);
}

}  // namespace
}  // namespace veyra
