#include <QCoreApplication>

#include <gmock/gmock.h>

// Logic tests run on one Qt event loop, as the app does.
int main(int argc, char** argv) {
    // Tests choose their own settings; a developer's overrides file must not leak in.
    qunsetenv("VEYRA_DEV_OVERRIDES");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
