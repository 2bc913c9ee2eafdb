#include <QApplication>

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
    return RUN_ALL_TESTS();
}
