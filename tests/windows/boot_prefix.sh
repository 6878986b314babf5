#!/bin/sh
# Boots the Wine prefix $1 once; later runs find it ready. No display is
# needed, and the .NET and browser add-ons Wine would offer are not wanted.
# With "keep" the prefix's server and services then stay up for the tests
# that follow (a client that connects just as an idle server ends would
# fail), started here so that none holds a later test's output open. "end"
# stops them again.
set -eu
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
if [ "${2:-}" = end ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w
    exit 0
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || true
fi
wineserver -w
test -f "$WINEPREFIX/system.reg"
if [ "${2:-}" = keep ]; then
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot </dev/null >/dev/null 2>&1
fi
