#pragma once

#include <QString>

namespace testenv {

// Points HOME, every XDG location and ENCHANT_CONFIG_DIR at a fresh temporary folder, so that no test
// touches the real home folder, settings, word lists or logs. Called once by the test programs' main().
void isolateUserFolders();

// Points Qt at its offscreen platform with one screen of the given size (in pixels), unless a real display
// is asked for (QUILLVANE_TEST_REAL_DISPLAY). Called by the widget test programs' main() before the
// application object exists.
void useOffscreenScreen(int width, int height);

// The temporary folder that stands in for the user's home during this test run.
QString fakeHome();

// A new empty folder under the test run's temporary area (removed when the program ends).
QString makeTempFolder(const QString& hint = QStringLiteral("t"));

// Creates a file (and its parent folders) with the given contents; returns its path.
QString writeFile(const QString& path, const QByteArray& contents = {});

} // namespace testenv
