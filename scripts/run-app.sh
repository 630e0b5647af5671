#!/usr/bin/env bash
# Installs what is needed, builds Quillvane and starts it. Arguments are passed to the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quillvane
exec ./build/quillvane "$@"
