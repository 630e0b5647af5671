#!/usr/bin/env bash
# Runs clang-tidy 14 with .clang-tidy's checks over the core (src/model, src/platform, src/scanner,
# src/updates: their sources and the headers they include from there). Any finding fails: exits non-zero.
# Reads the compile_commands.json of a build that has been built (the moc and resource headers are
# generated files): build/ unless the first argument names another folder. QUILLVANE_TIDY_JOBS sets how
# many files are checked at once (all cores unless set).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-tidy: no $build/compile_commands.json: configure and build first (scripts/run-tests.sh)" >&2
  exit 2
fi
for tool in clang-tidy-14 run-clang-tidy-14; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-tidy: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

root=$(printf '%s' "$PWD" | sed 's/[][\.*^$+?(){}|]/\\&/g') # the checkout's path as a regular expression
core="$root/src/(model|platform|scanner|updates)/"
started=$SECONDS
# run-clang-tidy always asks for colours, and prints each command it runs and how many warnings it left out
# (those in Qt's headers and the rest of the tree): a CI log reads better without them.
if ! run-clang-tidy-14 -clang-tidy-binary clang-tidy-14 -p "$build" -quiet -j "${QUILLVANE_TIDY_JOBS:-$(nproc)}" \
  -header-filter="$core" "$core" 2>&1 |
  sed -u -e 's/\x1b\[[0-9;]*m//g' -e '/^clang-tidy-14 .* -quiet /d' -e '/^[0-9]* warnings\? generated\.$/d'; then
  echo "check-tidy: clang-tidy has findings in the core (above); .clang-tidy says which checks run" >&2
  exit 1
fi
echo "check-tidy: the core is clean ($((SECONDS - started)) s)"
