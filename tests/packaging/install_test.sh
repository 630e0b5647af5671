#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop needs there: the program starts from
# the prefix, the desktop entry names it by that path, and the desktop entry and the AppStream metainfo
# pass their validators.
# Usage: install_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/quillvane share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/quillvane.svg share/icons/hicolor/symbolic/apps/quillvane-symbolic.svg \
         share/icons/hicolor/48x48/apps/quillvane.png share/man/man1/quillvane.1.gz; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done

exec_line=$(grep '^Exec=' "$prefix/share/applications/$id.desktop")
[ "$exec_line" = "Exec=$prefix/bin/quillvane %F" ] || fail "the desktop entry runs '$exec_line'"

version=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/quillvane" --version)
echo "$version" | grep -Eq '^Quillvane [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version printed '$version'"
grep -q "<release version=\"${version#Quillvane }\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo's release is not the program's version ${version#Quillvane }"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
echo "installed and valid: $version"
