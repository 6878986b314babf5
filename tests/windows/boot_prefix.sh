#!/bin/sh
# Boots the Wine prefix $1 once; later runs find it ready. No display is
# needed, and the .NET and browser add-ons Wine would offer are not wanted.
set -eu
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || true
fi
wineserver -w
test -f "$WINEPREFIX/system.reg"
