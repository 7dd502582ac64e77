#!/bin/sh
# What the cache of earlier results buys, on the corpora bench/run.sh makes:
#
#   bench/cache.sh [runs]
#
# Prints: cold media second/first, cold media with 1 % of its files changed/first,
# warm medium second/first (medians, in turns), and whether the lists with and without the
# cache are the same byte for byte on medium, large and media. "First" is a search with
# --cache and no cache file yet, "second" the same search again. A file is "changed" by
# writing its first 4 KiB back over themselves: its content stays (the corpus stays valid),
# its modification and change times move, which is all the cache can see.
set -eu
RUNS=${1:-3}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
KOWACHT=$ROOT/build/bin/kowacht
corpus() { echo "${KW_BENCH_CORPUS_DIR:-/tmp}/kw-corpus-$1"; }
for preset in medium large media; do
    [ -d "$(corpus $preset)/tree" ] || { echo "no $preset corpus: run bench/run.sh first" >&2; exit 2; }
done
{ sync && echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null || { echo "dropping the page cache needs root" >&2; exit 2; }
WORK=$(mktemp -d /tmp/kw-cache-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

python3 - "$KOWACHT" "$(corpus media)/tree" "$(corpus medium)/tree" "$(corpus large)/tree" "$RUNS" "$WORK" <<'PY'
import os, random, shutil, statistics, subprocess, sys, time
kowacht, media, medium, large, runs, work = sys.argv[1:4] + [sys.argv[4], int(sys.argv[5]), sys.argv[6]]
cache = os.path.join(work, "zw")

def drop():
    subprocess.run(["sh", "-c", "sync; echo 3 > /proc/sys/vm/drop_caches"], check=True)

def timed(tree, *extra):
    start = time.perf_counter()
    subprocess.run([kowacht, "-r", "-q", "--cache=" + cache, *extra, tree], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

def forget():
    if os.path.exists(cache):
        os.remove(cache)

files = sorted(os.path.join(d, n) for d, _, names in os.walk(media) for n in names
               if not n.startswith(".") and os.path.isfile(os.path.join(d, n)))
changed = random.Random(1).sample(files, max(1, len(files) // 100))

def change():
    for path in changed:
        with open(path, "r+b") as f:
            head = f.read(4096)
            f.seek(0)
            f.write(head)

first, second, after_change, warm_first, warm_second = [], [], [], [], []
for _ in range(runs):
    forget(); drop(); first.append(timed(media))
    shutil.copy(cache, cache + ".voll")
    drop(); second.append(timed(media))
    shutil.copy(cache + ".voll", cache)
    change(); drop(); after_change.append(timed(media, "--no-cache-write"))
    forget(); timed(medium)
    forget(); warm_first.append(timed(medium))
    warm_second.append(timed(medium))

same = []
for name, tree in (("medium", medium), ("large", large), ("media", media)):
    plain = subprocess.run([kowacht, "-r", "-q", tree], capture_output=True, check=True).stdout
    forget(); timed(tree)
    cached = subprocess.run([kowacht, "-r", "-q", "--cache=" + cache, tree], capture_output=True, check=True).stdout
    same.append("%s %s" % (name, "same" if plain == cached else "DIFFERENT"))
records = (os.path.getsize(cache) - 40) // 64
m = statistics.median
print("cold media: first %.2f s, second %.2f s: %.2f (goal <= 0.15)" % (m(first), m(second), m(second) / m(first)))
print("cold media, %d of %d files changed: %.2f s: %.2f (goal <= 0.25)"
      % (len(changed), len(files), m(after_change), m(after_change) / m(first)))
print("warm medium: first %.2f s, second %.2f s: %.2f (goal <= 0.60)"
      % (m(warm_first), m(warm_second), m(warm_second) / m(warm_first)))
print("cache of media: %d files recorded, %d bytes, %d bytes a file; lists with and without: %s"
      % (records, os.path.getsize(cache), os.path.getsize(cache) // max(1, records), ", ".join(same)))
PY
