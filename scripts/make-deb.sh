#!/usr/bin/env bash
# Builds the Debian package quillvane_VERSION_ARCH.deb in the project folder. Its Depends come from the
# libraries the program links (dpkg-shlibdeps) and the dictionaries it reads at run time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DQUILLVANE_TESTS=OFF \
  ${QUILLVANE_CMAKE_ARGS:-} >/dev/null
cmake --build build-deb --target quillvane
(cd build-deb && cpack -G DEB -B "$PWD/package" >/dev/null)
deb=$(ls -t build-deb/package/quillvane_*.deb | head -n 1)
mv -f "$deb" .
echo "$(basename "$deb")"
