#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted as .clang-format says, and names each file that is not.
# Exits 1 when any file drifts. clang-format 14 (Debian 12's) is the one the tree is formatted with: another
# version lays out some lines differently. CLANG_FORMAT names another binary.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$clang_format" >/dev/null; then
  echo "check-format: $clang_format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
drifting=()
broken=0
for file in "${sources[@]}"; do
  if ! output=$("$clang_format" --dry-run -Werror "$file" 2>&1); then
    # A drifting file is reported by name below; anything else (an unreadable file, a bad .clang-format)
    # is shown as clang-format said it.
    if grep -q -- '-Wclang-format-violations' <<<"$output"; then
      drifting+=("$file")
    else
      printf '%s\n' "$output" >&2
      broken=1
    fi
  fi
done

if [ ${#drifting[@]} -gt 0 ]; then
  echo "check-format: ${#drifting[@]} of ${#sources[@]} files are not formatted as .clang-format says:" >&2
  printf '  %s\n' "${drifting[@]}" >&2
  echo "check-format: '$clang_format -i FILE' formats one; '$clang_format --dry-run FILE' shows where." >&2
  exit 1
fi
[ "$broken" -eq 0 ] || exit 2
echo "check-format: all ${#sources[@]} C++ sources are formatted"
