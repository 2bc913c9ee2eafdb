#include <QCoreApplication>

#include <gmock/gmock.h>

// Logic tests run on one Qt event loop, as the app does.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
