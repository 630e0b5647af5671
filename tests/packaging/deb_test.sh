#!/usr/bin/env bash
# Builds the Debian package from the build folder, extracts it (never installs it) and checks its files,
# its Depends and that the extracted program starts and prints its version.
# Usage: deb_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
debs=("$work"/out/quillvane_*_"$(dpkg --print-architecture)".deb)
[ -f "${debs[0]}" ] || fail "no quillvane_VERSION_ARCH.deb was made"
deb=${debs[0]}

dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/quillvane usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/quillvane.svg; do
  [ -f "$work/root/$f" ] || fail "the package lacks /$f"
done
grep -qx 'Exec=/usr/bin/quillvane %F' "$work/root/usr/share/applications/$id.desktop" ||
  fail "the packaged desktop entry does not run /usr/bin/quillvane"

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6svg6 libenchant-2-2 libicu72 libglib2.0-0 libc6 \
              hunspell-en-us hunspell-es hunspell-fr hunspell-de-de aspell-en wordnet-base shared-mime-info; do
  echo "$depends" | grep -Eq "(^|, )$needed( |,|$)" || fail "Depends lacks $needed"
done
version=$(dpkg-deb --field "$deb" Version)
printed=$(QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/quillvane" --version)
[ "$printed" = "Quillvane $version" ] || fail "the packaged program printed '$printed' for version $version"
echo "$(basename "$deb"): $printed"
