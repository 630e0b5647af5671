#pragma once

#include <QString>

namespace testenv {

// Points HOME, every XDG location and ENCHANT_CONFIG_DIR at a fresh temporary folder, so that no test
// touches the real home folder, settings, word lists or logs. Called once by the test programs' main().
void isolateUserFolders();

// The temporary folder that stands in for the user's home during this test run.
QString fakeHome();

// A new empty folder under the test run's temporary area (removed when the program ends).
QString makeTempFolder(const QString& hint = QStringLiteral("t"));

// Creates a file (and its parent folders) with the given contents; returns its path.
QString writeFile(const QString& path, const QByteArray& contents = {});

} // namespace testenv
