// Test program entry for widget tests: Qt's offscreen platform unless a display is asked for.
#include "support/test_environment.h"

#include <QApplication>
#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testenv::isolateUserFolders();
    if (!std::getenv("QUILLVANE_TEST_REAL_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
