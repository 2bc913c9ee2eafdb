#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

#include "components/theme.h"
#include "providers/app_container.h"
#include "support/eventually.h"
#include "support/session/session_fixture.h"

namespace veyra::notices_test {

// A signed-in container over the demo backend, whose channel has six posts (two of them
// maintenance, one with only a tag on its first line), and a shown 960x680 window.
class NoticesTest : public SessionTest {
protected:
    void SetUp() override {
        signInOnce();
        m_container = makeContainer();
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 680);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        ASSERT_TRUE(eventually([this] { return notices().size() == 6; }));
    }

    void TearDown() override {
        m_window.reset();
        m_container.reset();
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        Theme::apply(*app, ThemeMode::light);
    }

    QList<TgNotice> notices() {
        return m_container->tgNoticeListProvider().value().value_or(QList<TgNotice>());
    }
    const QSet<qint64>& readIds() { return m_container->tgNoticeReadProvider().state(); }

    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<QWidget> m_window;
};

}  // namespace veyra::notices_test
