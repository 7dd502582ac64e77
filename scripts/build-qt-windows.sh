#!/bin/sh
# Builds Qt for Windows (MinGW-w64) from Debian's own qt6-base source, the version of the Qt
# tools installed here, into a prefix outside the checkout that later runs reuse:
#   ${XDG_CACHE_HOME:-~/.cache}/kopienwacht/qt-<version>-mingw
# Debian packages no Qt for MinGW. Only what the desktop program and its tests need is built:
# Core, Gui, Widgets, Network, PrintSupport, Test, the windows and offscreen platforms, the
# vista style, Schannel for TLS. Once built, the script returns at once.
#
#   scripts/build-qt-windows.sh            prints the prefix on its last line
set -eu

jobs=${JOBS:-$(nproc)}
version=$(dpkg-query -W -f '${Version}' qt6-base-dev 2>/dev/null | sed 's/+.*//; s/-.*//')
[ -n "$version" ] || { echo "qt6-base-dev is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kopienwacht
prefix=$cache/qt-$version-mingw
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
say() { echo "build-qt-windows: $*" >&2; }

mkdir -p "$cache"
work=$cache/qt-$version-work
rm -rf "$work/build" "$prefix"
mkdir -p "$work"
source_dir=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)

# The source, through a deb-src line that stands only for this run; an earlier run's
# unpacked source is taken again.
if [ -n "$source_dir" ]; then
    say "the source of an earlier run is there: $source_dir"
else
if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo -n"; fi
src_list=/etc/apt/sources.list.d/kopienwacht-qt-source.sources
say "fetching the source of qt6-base $version with apt"
$as_root sh -c "cat >$src_list" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
fetched=0
if $as_root apt-get update -q >/dev/null </dev/null \
    && (cd "$work" && apt-get source -q "qt6-base=$(dpkg-query -W -f '${Version}' qt6-base-dev)" >/dev/null </dev/null); then
    fetched=1
fi
$as_root rm -f "$src_list"
[ "$fetched" = 1 ] || { say "the source could not be fetched"; exit 1; }
source_dir=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
fi

# How to reach the cross compiler: the POSIX thread model, as the program's own build.
cat >"$work/toolchain.cmake" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

say "configuring (about half a minute)"
mkdir -p "$work/build"
cd "$work/build"
# Qt's DLLs take the MinGW runtime as DLLs too, which the zip carries beside them (a shared
# Qt cannot link it in). Debian's source has no wintab.
"$source_dir/configure" -prefix "$prefix" -release -opensource -confirm-license \
    -xplatform win32-g++ -qt-host-path /usr \
    -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -schannel -no-openssl \
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype \
    -no-feature-sql -no-feature-concurrent -no-feature-xml -no-feature-tabletevent \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" >"$work/configure.log" 2>&1 \
    || { tail -n 40 "$work/configure.log" >&2; say "configure failed: $work/configure.log"; exit 1; }

say "building with $jobs jobs (15 to 30 minutes); every 50th step is shown"
# ninja prints "[done/total] step"; the rest goes to the log.
if ! cmake --build . --parallel "$jobs" 2>&1 | tee "$work/build.log" \
    | awk '/^\[[0-9]+\/[0-9]+\]/ { split(substr($1, 2), n, "/"); if (n[1] % 50 == 0 || n[1] == n[2]) { printf "build-qt-windows: %d of %d\n", n[1], n[2] > "/dev/stderr"; fflush() } }'; then
    say "the build failed: $work/build.log"
    exit 1
fi
grep -q '^FAILED' "$work/build.log" && { say "the build failed: $work/build.log"; exit 1; }
say "installing into $prefix"
cmake --install . >"$work/install.log" 2>&1 || { say "install failed: $work/install.log"; exit 1; }
touch "$prefix/.complete"
cd "$cache"
rm -rf "$work"
say "done"
echo "$prefix"
