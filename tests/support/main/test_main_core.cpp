#include <QCoreApplication>
#include <QEvent>

#include <gmock/gmock.h>

// Logic tests run on one Qt event loop, as the app does.
int main(int argc, char** argv) {
    // Tests choose their own settings; a developer's overrides file must not leak in.
    qunsetenv("VEYRA_DEV_OVERRIDES");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Work the last test left queued (clients released on the next turn, deferred deletions)
    // runs while the application object is still whole, not inside its destructor.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
