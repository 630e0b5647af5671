#pragma once

#include <QString>

namespace platform {

// The per-user folders of the XDG Base Directory rules, worked out from the environment on every call.
// A variable that is unset, empty or not an absolute path is ignored and its documented default is used.
// The app* variants append the application folder "Quillvane"; none of these functions creates anything
// except runtimeFolder(), which may have to create its fallback.
namespace locations {

inline constexpr const char* kAppFolderName = "Quillvane";

QString homeFolder(); // $HOME, else the user database's home folder
QString configHome(); // $XDG_CONFIG_HOME or ~/.config
QString dataHome();   // $XDG_DATA_HOME or ~/.local/share
QString stateHome();  // $XDG_STATE_HOME or ~/.local/state
QString cacheHome();  // $XDG_CACHE_HOME or ~/.cache

// $XDG_RUNTIME_DIR when it is absolute, a real folder, owned by the user and of mode 0700; otherwise a
// private folder (mode 0700, owned by the user) under the temporary folder, created when missing. Empty when
// no safe folder could be found or made.
QString runtimeFolder();

QString appConfigFolder(); // configHome()/Quillvane
QString appDataFolder();   // dataHome()/Quillvane
QString appStateFolder();  // stateHome()/Quillvane
QString appCacheFolder();  // cacheHome()/Quillvane

} // namespace locations
} // namespace platform
