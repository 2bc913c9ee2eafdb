#include <QApplication>
#include <QEvent>

#include <gmock/gmock.h>

// Widget tests need a QApplication; they run on the offscreen platform.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The browser engine's sandbox cannot run here (tests may run as root). gtest_discover_tests
    // passes only the first entry of its ENVIRONMENT list on, so this is set here as well.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    // Tests choose their own settings; a developer's overrides file must not leak in.
    qunsetenv("VEYRA_DEV_OVERRIDES");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Work the last test left queued (clients released on the next turn, deferred deletions)
    // runs while the application object is still whole, not inside its destructor.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
