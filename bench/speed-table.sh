#!/usr/bin/env bash
# Runs every row of the speed table in docs/PERFORMANCE.md and prints each bench's own result line.
#
#     bench/speed-table.sh [--corpora FOLDER] [--bench PATH] [--only ROW] [--runs N]
#
# FOLDER holds the corpora of bench/make-corpora.sh (default /tmp/quillvane-corpora; made when missing).
# PATH is a quillvane-bench built with the widgets (default build/quillvane-bench). ROW is one of hunspell,
# scan, window, million, rename, trash, suggest, preview; N repeats the rows that are run more than once
# (window 5 times, the others 3 times, unless told). To compare two builds, run the script once for each,
# alternating, in the same quiet hour: the figures move with the machine's load.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
corpora=/tmp/quillvane-corpora
bench="$here/../build/quillvane-bench"
only=""
runs=""
usage() { echo "usage: $0 [--corpora FOLDER] [--bench PATH] [--only ROW] [--runs N]" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --corpora) [ $# -ge 2 ] || usage; corpora=$2; shift 2 ;;
    --bench) [ $# -ge 2 ] || usage; bench=$2; shift 2 ;;
    --only) [ $# -ge 2 ] || usage; only=$2; shift 2 ;;
    --runs) [ $# -ge 2 ] || usage; runs=$2; shift 2 ;;
    *) usage ;;
  esac
done
[ -x "$bench" ] || { echo "$0: $bench not found; build the quillvane-bench target first" >&2; exit 2; }
bench=$(cd "$(dirname "$bench")" && pwd)/$(basename "$bench")
"$here/make-corpora.sh" "$corpora" > /dev/null

wanted() { [ -z "$only" ] || [ "$only" = "$1" ]; }
times() { echo "${runs:-$1}"; }
row() { printf '%s\t%s\n' "$1" "$2"; }
load() { cut -d' ' -f1 /proc/loadavg; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "# $(git -C "$here" rev-parse --short HEAD 2> /dev/null || echo '?') on $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"

if wanted hunspell; then
  for lang in en es fr de; do
    row "hunspell-$lang (load $(load))" \
      "$("$here/compare-hunspell.sh" "$corpora/c100k-$lang" --lang "$lang" --bench "$bench" | tail -1)"
  done
fi

if wanted scan; then
  for _ in $(seq "$(times 3)"); do
    for lang in en es fr de; do
      row "scan-$lang (load $(load))" "$("$bench" scan "$corpora/c100k-$lang" --lang "$lang" 2> /dev/null | tail -1)"
    done
  done
fi

if wanted window; then
  for _ in $(seq "$(times 5)"); do
    row "window-en (load $(load))" "$("$bench" window "$corpora/c100k-en" 2> /dev/null | tail -1)"
    # French names with a slip in every one, checked in English (the window's default language): every
    # name is flagged.
    row "window-flagged (load $(load))" "$("$bench" window "$corpora/c100k-flagged-fr" 2> /dev/null | tail -1)"
    # German, whose suggestions for the words no slip explains are filled in after the scan.
    row "window-de (load $(load))" "$("$bench" window "$corpora/c100k-de" --lang de 2> /dev/null | tail -1)"
  done
fi

if wanted million; then
  for _ in $(seq "$(times 3)"); do
    row "million (load $(load))" "$("$bench" scan "$corpora/million" 2> /dev/null | tail -1)"
  done
fi

if wanted rename; then
  for _ in $(seq "$(times 3)"); do
    row "rename (load $(load))" "$("$bench" rename "$scratch" --count 10000 2> /dev/null | tail -1)"
  done
fi

if wanted trash; then
  for _ in $(seq "$(times 3)"); do
    rm -rf "$scratch/trash" "$scratch/data"
    cp -a "$corpora/c15k-en" "$scratch/trash"
    mkdir -p "$scratch/data"
    # The home Trash of a private data folder on the corpus's file system, so that no real Trash is touched.
    row "trash (load $(load))" \
      "$(XDG_DATA_HOME="$scratch/data" "$bench" trash "$scratch/trash" --count 10000 2> /dev/null | tail -1)"
  done
fi

if wanted suggest; then
  for lang in en es fr de; do
    row "suggest-$lang (load $(load))" \
      "$("$bench" suggest "$corpora/truth-$lang.tsv" --lang "$lang" 2> /dev/null | tail -1)"
  done
fi

if wanted preview; then
  for _ in $(seq "$(times 3)"); do
    row "preview (load $(load))" "$("$bench" preview "$corpora/c100k-en" 2> /dev/null | tail -1)"
  done
fi
