// Test program entry for the laptop-screen tests: Qt's offscreen platform with one screen of 1024 by 700
// pixels, smaller than the main window's and the Rename Tools sheet's usual minimum sizes.
#include "support/test_environment.h"

#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testenv::isolateUserFolders();
    testenv::useOffscreenScreen(1024, 700);
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
