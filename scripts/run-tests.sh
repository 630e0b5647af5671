#!/usr/bin/env bash
# Installs what is needed, builds Quillvane with its tests and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QUILLVANE_CMAKE_ARGS:-}
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
