#!/bin/sh
# The window tests of the Windows build under Wine, with Qt's DLLs and the runtime's from the
# unpacked zip. Wine needs an X server for any window, even Qt's offscreen ones, so one Xvfb
# with a window manager serves them all, in a Wine prefix of their own, one after the other:
# first on Qt's offscreen platform, then search_driver_test once more through the real
# platform plugin of the zip.
#   window_tests.sh BUILD_DIR UNPACKED_FOLDER QT_PREFIX TEST_PROGRAM...
set -eu
build=$1 unpacked=$2 qt=$3
shift 3
[ -d "$unpacked" ] || { echo "$unpacked is missing: make test-windows unpacks the zip there" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (package xvfb)" >&2; exit 1; }
loader=wine
[ -x /usr/lib/wine/wine64 ] && loader=/usr/lib/wine/wine64
export WINEPREFIX="$build/wineprefix-window" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# What the tests delete goes into a recycle bin of the build's own (Wine's is the freedesktop.org
# trash under XDG_DATA_HOME), not the user's.
export XDG_DATA_HOME="$build/wine-data"
# Qt6Test.dll alone comes from Qt's folder; every other DLL is found in the zip first.
export WINEPATH="Z:$unpacked;Z:$qt/bin"
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    loader=$1
    shift
    openbox >/dev/null 2>&1 &
    manager=$!
    failed=""
    # QtTest under Wine prints nothing to a pipe: its report goes through a file.
    report=$(mktemp)
    run() {
        echo "== $(basename "$1") ($2)"
        "$loader" "$1" -platform "$2" -o "Z:$report,txt" >/dev/null 2>&1 || failed="$failed $(basename "$1")($2)"
        grep -v -e "^QWARN" -e "^Note that Qt" -e "EnableNonClientDpiScaling" "$report" || echo "(no report)"
    }
    for program in "$@"; do
        run "$program" offscreen
    done
    for program in "$@"; do
        case $program in *search_driver_test*) run "$program" windows ;; esac
    done
    rm -f "$report"
    wineserver -k 2>/dev/null
    kill "$manager" 2>/dev/null
    [ -z "$failed" ] || { echo "failed:$failed"; exit 1; }' sh "$loader" "$@"
