// Test program entry for the core: an isolated user environment and a Qt event loop, no GUI.
#include "support/test_environment.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testenv::isolateUserFolders();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
