// Test program entry for widget tests: Qt's offscreen platform unless a display is asked for.
#include "support/test_environment.h"

#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testenv::isolateUserFolders();
    // A desktop screen with room for every window at its usual size (the laptop tests have their own).
    testenv::useOffscreenScreen(1600, 1000);
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
