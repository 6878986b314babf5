#!/bin/sh
# Installs the Debian packages Pellimo needs: "build" for building and running it
# (FreeType and fontconfig are bound at run time, for the text tool; without them
# Pellimo still starts),
# "test" for the whole test suite as well, with the Windows build (MinGW-w64 and
# googletest's sources) and Wine to run it, "bench" for that and the programs the
# whole-program benchmarks compare with and sample through. Quick when everything
# is already there.
set -eu
mode=${1:-build}

packages="cmake g++ make ninja-build pkg-config libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libdbus-1-dev libstb-dev \
    libdeflate-dev libpng-dev libjpeg62-turbo-dev libwebp-dev libtiff-dev \
    libfreetype-dev libfontconfig-dev libfreetype6 libfontconfig1"
if [ "$mode" = test ] || [ "$mode" = bench ]; then
    packages="$packages clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libspng-dev libxfixes-dev python3-skimage \
        xvfb xdotool xclip imagemagick x11-utils x11-xkb-utils x11-xserver-utils util-linux python3 adwaita-icon-theme strace openbox fonts-dejavu-core \
        desktop-file-utils appstream dpkg-dev dbus-daemon python3-dbus python3-gi \
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix googletest wine wine64"
fi
if [ "$mode" = bench ]; then
    packages="$packages mtpaint linux-perf hyperfine"
fi

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
echo "Installing:$missing"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
