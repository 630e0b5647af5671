#!/usr/bin/env bash
# Builds the Debian package from the build folder, extracts it (never installs it) and checks it as Debian
# and a desktop would: lintian without errors or warnings, the files a package owes (copyright, changelog,
# manual page, icons), its Depends and Recommends, the desktop entry and metainfo validated, that folders
# do not open with it by default, the hardening of the program, and that the extracted program prints its
# version and help with no display at all.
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

root=$work/root
dpkg-deb -x "$deb" "$root"
desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
for f in usr/bin/quillvane usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/quillvane.svg usr/share/man/man1/quillvane.1.gz \
         usr/share/doc/quillvane/copyright usr/share/doc/quillvane/changelog.Debian.gz; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
for size in 16 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x$size/apps/quillvane.png
  file "$png" | grep -q "PNG image data, $size x $size," || fail "no $size px icon: $(file "$png")"
done

# Debian's own checks: no error and no warning; the notes that remain are shown.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" || fail "lintian"

# The desktop: folders are never opened with Quillvane by default, docks match its window to the entry
# (Qt names the X11 window class after the application), and both files pass their validators.
grep -qx 'Exec=/usr/bin/quillvane %F' "$desktop" || fail "the packaged desktop entry does not run /usr/bin/quillvane"
grep -qx 'StartupWMClass=Quillvane' "$desktop" || fail "the desktop entry's StartupWMClass is not the window's class"
# GIO passes over an entry whose TryExec program is missing, so the one it reads names the extracted program;
# the same entry with a folder type added shows that GIO would have made it the default.
folder_handlers() {
  mkdir -p "$work/gio/home/config" "$work/gio/home/data" "$work/gio/share/applications"
  sed "s|/usr/bin/quillvane|$root/usr/bin/quillvane|" "$desktop" >"$work/gio/share/applications/$id.desktop"
  echo "$1" >>"$work/gio/share/applications/$id.desktop"
  # What installing does through dpkg's trigger: the MIME cache that GIO reads.
  update-desktop-database "$work/gio/share/applications"
  HOME=$work/gio/home XDG_CONFIG_HOME=$work/gio/home/config XDG_CONFIG_DIRS=$work/gio/home/config \
    XDG_DATA_HOME=$work/gio/home/data XDG_DATA_DIRS=$work/gio/share gio mime inode/directory 2>&1 || true
}
folder_handlers "MimeType=inode/directory;" | grep -q "$id" || fail "GIO does not read the extracted desktop entry"
handlers=$(folder_handlers "")
! echo "$handlers" | grep -q "$id" || fail "folders would open with Quillvane: $handlers"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate"

depends=$(dpkg-deb --field "$deb" Depends)
recommends=$(dpkg-deb --field "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
has() { echo "$1" | grep -Eq "(^|, )$2( |,|$)"; }
for needed in libqt6widgets6 libqt6svg6 libenchant-2-2 libicu72 libglib2.0-0 libc6 \
              hunspell-en-us aspell-en wordnet-base shared-mime-info; do
  has "$depends" "$needed" || fail "Depends lacks $needed"
done
# The languages beyond English are the user's choice.
for chosen in hunspell-es hunspell-fr hunspell-de-de; do
  has "$recommends" "$chosen" || fail "Recommends lacks $chosen"
  ! has "$depends" "$chosen" || fail "Depends names $chosen"
done

# Built with Debian 12's default hardening plus immediate binding: PIE, stack protector, fortified calls,
# full RELRO. Control flow protection is not among Debian 12's defaults (stack clash protection, neither,
# is only reported).
hardening-check --nocfprotection "$root/usr/bin/quillvane" || fail "hardening-check"

# The product's version is the package's upstream version; --version and --help need no display.
version=$(dpkg-deb --field "$deb" Version)
program=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/quillvane")
printed=$("${program[@]}" --version) || fail "--version without a display ended with $?"
[ "$printed" = "Quillvane ${version%-*}" ] || fail "the packaged program printed '$printed' for version $version"
help=$("${program[@]}" --help) || fail "--help without a display ended with $?"
echo "$help" | grep -q -- '--version' || fail "--help printed '$help'"
zcat "$root/usr/share/doc/quillvane/changelog.Debian.gz" | head -n 1 | grep -qF "quillvane ($version)" ||
  fail "the changelog's latest entry is not version $version"
echo "$(basename "$deb"): $printed"
