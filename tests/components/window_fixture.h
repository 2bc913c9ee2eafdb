#pragma once

#include <gmock/gmock.h>

#include <QTest>
#include <QWidget>
#include <memory>

namespace veyra {

// A shown top-level window for widget tests; widgets under test are its children.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = std::make_unique<QWidget>();
        m_window->resize(720, 560);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    QWidget* window() const { return m_window.get(); }

private:
    std::unique_ptr<QWidget> m_window;
};

}  // namespace veyra
