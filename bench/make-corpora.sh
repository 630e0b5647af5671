#!/usr/bin/env bash
# Makes every corpus that docs/PERFORMANCE.md measures, with bench/make-corpus.py, into one folder.
#
#     bench/make-corpora.sh [FOLDER]      (default /tmp/quillvane-corpora; about 4 GB of inodes, 10 minutes)
#
# FOLDER/c10k-XX and c100k-XX    trees of 10,000 and 100,000 items per language (seed 1), with truth10k-XX.tsv
#                                and truth-XX.tsv, the slips that went into them
# FOLDER/c15k-en                 15,000 English items, copied afresh for each Trash run
# FOLDER/c100k-flagged-fr        100,000 French items with a slip in every name
# FOLDER/million                 one folder of 1,000,000 flagged names
# A corpus already there is kept as it is.
set -euo pipefail
out=${1:-/tmp/quillvane-corpora}
maker="$(dirname "$0")/make-corpus.py"
mkdir -p "$out"

make() {
  local name=$1; shift
  [ -e "$out/$name" ] && return 0
  rm -rf "$out/$name.partial"
  "$maker" "$out/$name.partial" "$@"
  mv "$out/$name.partial" "$out/$name"
}

for lang in en es fr de; do
  make "c10k-$lang" --items 10000 --lang "$lang" --seed 1 --truth "$out/truth10k-$lang.tsv"
  make "c100k-$lang" --items 100000 --lang "$lang" --seed 1 --truth "$out/truth-$lang.tsv"
done
make c15k-en --items 15000 --lang en --seed 1
make c100k-flagged-fr --items 100000 --lang fr --seed 1 --every-name-flagged
make million --flat --items 1000000
