/*
 * Tests TextField, a labelled wrapper around a QLineEdit with an optional eye button for passwords
 * and an error line beneath it. A check set through setCheck returns either a message or an empty
 * string; validate() runs it and shows the message, typing hides a message already shown, and
 * setErrorText sets or clears the message directly. The field also passes on the line edit's
 * textChanged and returnPressed signals.
 */
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include "components/text_field.h"
#include "window_fixture.h"

namespace veyra {
namespace {

class TextFieldTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        m_field = new TextField(QStringLiteral("密码"), window());
        m_field->setGeometry(20, 20, 360, 90);
        m_field->show();
    }

    bool errorLineVisible() const {
        // The error line is found by its object name "errorLine", so renaming that child breaks
        // this helper.
        return m_field->findChild<QLabel*>(QStringLiteral("errorLine"))->isVisible();
    }

    TextField* m_field = nullptr;
};

TEST_F(TextFieldTest, EyeButtonTogglesThePasswordEcho) {
    // The eye button stays hidden until password mode is switched on.
    EXPECT_FALSE(m_field->eyeButton()->isVisible());
    m_field->setPasswordMode(true);
    ASSERT_TRUE(m_field->eyeButton()->isVisible());
    EXPECT_EQ(m_field->lineEdit()->echoMode(), QLineEdit::Password);

    // Each click flips the echo mode between Password and Normal.
    QTest::mouseClick(m_field->eyeButton(), Qt::LeftButton);
    EXPECT_EQ(m_field->lineEdit()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(m_field->eyeButton(), Qt::LeftButton);
    EXPECT_EQ(m_field->lineEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(TextFieldTest, ErrorLineFollowsTheCheck) {
    m_field->setCheck([](const QString& value) {
        return value.size() < 6 ? QStringLiteral("密码不能少于6位") : QString();
    });
    QTest::keyClicks(m_field->lineEdit(), QStringLiteral("12345"));
    // Five characters fail the six-character check, so validate() returns false and puts the
    // check's message on the error line.
    EXPECT_FALSE(m_field->validate());
    EXPECT_TRUE(errorLineVisible());
    EXPECT_EQ(m_field->errorText(), QStringLiteral("密码不能少于6位"));

    // Typing again takes the old message away until the next check.
    QTest::keyClicks(m_field->lineEdit(), QStringLiteral("6"));
    // The sixth character hides the line before any check runs; validate() then passes and keeps
    // it hidden.
    EXPECT_FALSE(errorLineVisible());
    EXPECT_TRUE(m_field->validate());
    EXPECT_FALSE(errorLineVisible());
}

TEST_F(TextFieldTest, ErrorTextCanBeSetAndCleared) {
    m_field->setErrorText(QStringLiteral("请输入邮箱"));
    EXPECT_TRUE(errorLineVisible());
    EXPECT_TRUE(m_field->hasError());
    // An empty text both hides the line and clears hasError().
    m_field->setErrorText({});
    EXPECT_FALSE(errorLineVisible());
    EXPECT_FALSE(m_field->hasError());
}

TEST_F(TextFieldTest, ReportsTypingAndReturn) {
    QSignalSpy changes(m_field, &TextField::textChanged);
    QSignalSpy returns(m_field, &TextField::returnPressed);
    QTest::keyClicks(m_field->lineEdit(), QStringLiteral("ab"));
    QTest::keyClick(m_field->lineEdit(), Qt::Key_Return);
    // keyClicks types one character at a time, so "ab" gives two textChanged signals and Return
    // gives one returnPressed.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(returns.count(), 1);
    EXPECT_EQ(m_field->text(), QStringLiteral("ab"));
}

}  // namespace
}  // namespace veyra
