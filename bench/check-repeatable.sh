#!/usr/bin/env bash
# Checks that scans of a corpus flag the same words with the same guesses in the same order, however many
# workers scan it and however busy the machine is.
#
#     bench/check-repeatable.sh CORPUS [--lang en|es|fr|de] [--bench PATH-TO-quillvane-bench]
#
# Scans CORPUS three times, each writing its flagged words (--words-out) and their guesses (--guesses-out):
# 1. with one worker (the process kept to one core: a scan starts a worker on every core it may run on),
# 2. with a worker on every core (eight at most),
# 3. the same while a busy loop runs on every core in another process.
# Then compares the files of 2 and 3 with those of 1 (cmp) and prints one line per scan and one verdict:
#
#     repeatable lang=<l> words=<n> guessed=<m>: same      (exit status 0; 1 when the files differ)
set -euo pipefail

usage() { echo "usage: $0 CORPUS [--lang en|es|fr|de] [--bench PATH]" >&2; exit 2; }

[ $# -ge 1 ] || usage
corpus=$1; shift
lang=en
bench="$(dirname "$0")/../build/quillvane-bench"
while [ $# -gt 0 ]; do
  case $1 in
    --lang) [ $# -ge 2 ] || usage; lang=$2; shift 2 ;;
    --bench) [ $# -ge 2 ] || usage; bench=$2; shift 2 ;;
    *) usage ;;
  esac
done
[ -d "$corpus" ] || { echo "$0: $corpus is not a folder" >&2; exit 2; }
[ -x "$bench" ] || { echo "$0: $bench not found; build the quillvane-bench target first" >&2; exit 2; }
command -v taskset > /dev/null || { echo "$0: taskset (util-linux) is not installed" >&2; exit 2; }

out=$(mktemp -d)
busy=()
stop_busy() {
  for pid in "${busy[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2> /dev/null || true; done
  busy=()
}
trap 'stop_busy; rm -rf "$out"' EXIT

scan() { # NAME [COMMAND PREFIX...]
  local name=$1; shift
  echo "$name: $("$@" "$bench" scan "$corpus" --lang "$lang" \
    --words-out "$out/$name.words" --guesses-out "$out/$name.guesses" 2> /dev/null)"
}

first_core=$(taskset -cp $$ | sed 's/.*: *//; s/[,-].*//')
scan one-worker taskset -c "$first_core"
scan all-workers
for _ in $(seq "$(nproc)"); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done
scan loaded
stop_busy

verdict=same
for name in all-workers loaded; do
  for kind in words guesses; do
    cmp "$out/one-worker.$kind" "$out/$name.$kind" || verdict=different
  done
done
echo "repeatable lang=$lang words=$(wc -l < "$out/one-worker.words") guessed=$(grep -c $'\t' "$out/one-worker.guesses" || true): $verdict"
[ "$verdict" = same ]
