#!/bin/sh
# How many duplicates a second kowacht moves into the trash and replaces by hard links, on an
# ext4 volume made for the run (a loop device: root only):
#
#   bench/act_rate.sh [pairs] [kowacht …]
#
# Each kowacht given (default: build/bin/kowacht) runs in turns with the others, three turns:
# a plain search of PAIRS pairs of small equal files, then --trash, then --hardlink on a fresh
# copy of the tree; files a second is PAIRS over the run's time less the plain search's. The
# median of the turns is printed for each program.
set -eu

PAIRS=${1:-5000}
[ $# -gt 0 ] && shift
HERE=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- "$HERE/../build/bin/kowacht"
[ "$(id -u)" -eq 0 ] || { echo "needs root, for a loop device" >&2; exit 2; }

WORK=$(mktemp -d /tmp/kw-act-XXXXXX)
MNT=$WORK/mnt
cleanup() {
    umount "$MNT" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
mkdir "$MNT"
truncate -s 2G "$WORK/image"
mkfs.ext4 -q -F "$WORK/image"
mount -o loop "$WORK/image" "$MNT"

# PAIRS pairs, 100 to a folder, each pair its own content.
make_tree() {
    rm -rf "$MNT/tree" "$MNT/.Trash-0"
    python3 - "$MNT/tree" "$PAIRS" <<'EOF'
import os, sys
root, pairs = sys.argv[1], int(sys.argv[2])
for i in range(pairs):
    for side in ("a", "b"):
        folder = os.path.join(root, side, str(i // 100))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "f%d" % i), "w") as f:
            f.write("Paar %d\n" % i * 40)
EOF
    sync
}

# Seconds, as a decimal, that a command took.
seconds() {
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    python3 -c "import sys; print(float(sys.argv[1]) - float(sys.argv[2]))" "$end" "$start"
}

rate() { python3 -c "import sys; print('%.0f' % (float(sys.argv[1]) / max(1e-9, float(sys.argv[2]) - float(sys.argv[3]))))" "$@"; }
median() { python3 -c "import sys, statistics; print('%.0f' % statistics.median(map(float, sys.argv[1:])))" "$@"; }

for program in "$@"; do
    eval "trash_$(echo "$program" | md5sum | cut -c1-8)=''"
done
for turn in 1 2 3; do
    for program in "$@"; do
        key=$(echo "$program" | md5sum | cut -c1-8)
        make_tree
        search=$(seconds "$program" -q -r "$MNT/tree")
        trash=$(seconds "$program" -q -r --trash "$MNT/tree")
        make_tree
        link=$(seconds "$program" -q -r --hardlink "$MNT/tree")
        eval "trash_$key=\"\$trash_$key $(rate "$PAIRS" "$trash" "$search")\""
        eval "link_$key=\"\${link_$key:-} $(rate "$PAIRS" "$link" "$search")\""
    done
done
for program in "$@"; do
    key=$(echo "$program" | md5sum | cut -c1-8)
    eval "t=\$trash_$key; l=\$link_$key"
    # shellcheck disable=SC2086 # the lists are meant to split
    echo "$program: trash $(median $t) files/s, hard links $(median $l) files/s (turns: trash$t; links$l)"
done
