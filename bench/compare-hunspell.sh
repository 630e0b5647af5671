#!/usr/bin/env bash
# Compares the whole scan of a corpus with hunspell's suggestions for just the corpus's misspelled words.
#
#     bench/compare-hunspell.sh CORPUS [--lang en|es|fr|de] [--bench PATH-TO-quillvane-bench]
#
# 1. A first scan writes the distinct misspelled words it reported (and warms the disk cache).
# 2. `hunspell -a` is timed over those words.
# 3. The scan is timed three times; its result lines are printed, the median's again, then the ratio to the
#    time when the last suggestion came, and last the ratio to the scan (every name listed).
set -euo pipefail

usage() { echo "usage: $0 CORPUS [--lang en|es|fr|de] [--bench PATH]" >&2; exit 2; }

[ $# -ge 1 ] || usage
corpus=$1; shift
lang=en
bench="$(dirname "$0")/../build-bench/quillvane-bench"
while [ $# -gt 0 ]; do
  case $1 in
    --lang) [ $# -ge 2 ] || usage; lang=$2; shift 2 ;;
    --bench) [ $# -ge 2 ] || usage; bench=$2; shift 2 ;;
    *) usage ;;
  esac
done
case $lang in
  en) dict=en_US ;; es) dict=es_ES ;; fr) dict=fr_FR ;; de) dict=de_DE ;;
  *) usage ;;
esac
[ -d "$corpus" ] || { echo "$0: $corpus is not a folder" >&2; exit 2; }
[ -x "$bench" ] || { echo "$0: $bench not found; build the quillvane-bench target first" >&2; exit 2; }
command -v hunspell > /dev/null || { echo "$0: hunspell is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" scan "$corpus" --lang "$lang" --words-out "$work/words" > /dev/null 2>&1
count=$(wc -l < "$work/words")

# "^" makes hunspell's pipe mode read each line as text, whatever its first character.
sed 's/^/^/' "$work/words" > "$work/input"
start=$(date +%s.%N)
hunspell -a -d "$dict" < "$work/input" > /dev/null
end=$(date +%s.%N)
hunspell_seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')

# The scan is timed three times and the median taken: on a virtual machine the first run of eight busy
# threads after a minute of one busy core is slower (0.59-0.84 s against 0.54-0.67 s for the runs that
# follow it, 100k English corpus), which says nothing of the scan.
lines=()
for run in 1 2 3; do
  lines+=("$("$bench" scan "$corpus" --lang "$lang" 2> /dev/null)")
done
# The fourth field at "=" begins with the seconds.
line=$(printf '%s\n' "${lines[@]}" | sort -t= -k4 -n | sed -n 2p)
scan_seconds=$(sed -n 's/.* seconds=\([0-9.]*\) .*/\1/p' <<< "$line")

suggestions_ms=$(sed -n 's/.* suggestions_ms=\([0-9]*\).*/\1/p' <<< "$line")

printf 'hunspell -a -d %s: %d distinct misspelled words in %.2f s\n' "$dict" "$count" "$hunspell_seconds"
printf '%s\n' "${lines[@]}"
echo "median: $line"
# The scan lists every name at `seconds`; the suggestions that the dictionary's own search finds come after,
# at suggestions_ms.
awk -v h="$hunspell_seconds" -v g="${suggestions_ms:-0}" \
  'BEGIN { printf "ratio hunspell/every suggestion in = %.1f\n", (g > 0 ? h / (g / 1000) : 0) }'
awk -v h="$hunspell_seconds" -v s="$scan_seconds" \
  'BEGIN { printf "ratio hunspell/scan = %.1f (the goal is at least 100)\n", (s > 0 ? h / s : 0) }'
