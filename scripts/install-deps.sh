#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Quillvane. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-svg-dev libgl-dev
  libicu-dev zlib1g-dev
  libenchant-2-dev enchant-2 libnuspell-dev libaspell-dev hunspell hunspell-en-us hunspell-es hunspell-fr hunspell-de-de aspell-en aspell-es
  wordnet-base shared-mime-info
  libglib2.0-dev
  libglib2.0-bin gvfs-daemons dbus-daemon trash-cli
  googletest libgtest-dev libgmock-dev
  xvfb xauth adwaita-icon-theme
  python3
  appstream desktop-file-utils dpkg-dev file
  librsvg2-bin lintian devscripts
  clang-format-14 clang-tidy-14
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
