#pragma once

// What this build offers of the optional features, fixed at build time. The menus, the help and the
// Settings window read these.

#include <QString>

namespace Edition {

// Not sold through an application store: the help keeps its "What's new" topic.
inline constexpr bool isAppStore = false;
// The front file-manager window cannot be read on Linux, so its command is not offered.
inline constexpr bool supportsFrontFinderWindow = false;
inline constexpr bool supportsUpdateCheck = true;

// The Settings window's third tab.
QString settingsTabTitle();
QString settingsTabSymbol();
// Texts of the help topic about the settings.
QString settingsTabHelp();
QString startupHelp();

// Both "Check for Updates…" menu items: a check for the user, on the shared checker.
void checkForUpdates();

} // namespace Edition
