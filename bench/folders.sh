#!/bin/sh
# What --folders costs beside a plain search, warm cache, on the shared medium corpus:
#
#   bench/folders.sh [turns] [kowacht]
#
# Plain `kowacht -r -q TREE` and `kowacht --folders -q TREE` run in turns (default 7); the
# medians and their ratio are printed.
set -eu
TURNS=${1:-7}
HERE=$(cd "$(dirname "$0")" && pwd)
KOWACHT=${2:-$HERE/../build/bin/kowacht}
TOOLS=${KW_BENCH_TOOLS:-$HERE/../../shared/bench}
TREE=${KW_BENCH_CORPUS_DIR:-/tmp}/kw-corpus-medium
[ -d "$TREE/tree" ] || python3 "$TOOLS/make_corpus.py" --preset medium --seed 1 "$TREE"
seconds() {
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
"$KOWACHT" -r -q "$TREE/tree" >/dev/null 2>&1 # warm the cache
plain=$(mktemp)
folders=$(mktemp)
trap 'rm -f "$plain" "$folders"' EXIT
i=0
while [ "$i" -lt "$TURNS" ]; do
    seconds "$KOWACHT" -r -q "$TREE/tree" >>"$plain"
    seconds "$KOWACHT" --folders -q "$TREE/tree" >>"$folders"
    i=$((i + 1))
done
p=$(median <"$plain")
f=$(median <"$folders")
echo "plain search: ${p} s, --folders: ${f} s, ratio $(echo "scale=2; $f / $p" | bc) (medians of $TURNS turns)"
