#!/bin/bash
# An installed program: the install rules put it, its files, its plug-ins and
# its desktop entry, metainfo and icons in their places, and it runs from there
# with its files read from share/ and lib/ and the user's written under the XDG
# folders (a relative one counts as unset), never under the prefix. The window
# carries its icon, class, process and the launcher's start ID.
source "$(dirname "$0")/../e2e/lib.sh"

prefix="$E2E_DIR/prefix"
cmake --install "$(dirname "$PELLIMO")" --prefix "$prefix" >"$E2E_DIR/install.log" ||
    e2e_fail "cmake --install failed: $(tail -n 3 "$E2E_DIR/install.log")"
for f in bin/pellimo share/pellimo/config/ui.txt share/pellimo/config/window_icons.png \
    lib/pellimo/plugins/fallback_decoder/fallback_decoder.so share/icons/hicolor/scalable/apps/pellimo.svg \
    share/icons/hicolor/16x16/apps/pellimo.png share/icons/hicolor/256x256/apps/pellimo.png; do
    [ -e "$prefix/$f" ] || e2e_fail "not installed: $f"
done
desktop-file-validate "$prefix/share/applications/org.pellimo.Pellimo.desktop" ||
    e2e_fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/org.pellimo.Pellimo.metainfo.xml" >"$E2E_DIR/appstream.log" ||
    e2e_fail "the metainfo does not validate: $(cat "$E2E_DIR/appstream.log")"

# The user's own settings take the place of the installed, read-only ones.
home="$E2E_DIR/home"
mkdir -p "$home/.config/pellimo"
printf 'color base #C08040\n' >"$home/.config/pellimo/settings.txt"
touch "$E2E_DIR/before-run"

e2e_start_xvfb
(cd "$E2E_DIR" && HOME="$home" XDG_STATE_HOME="$E2E_DIR/state" XDG_CACHE_HOME=relative/cache XDG_CONFIG_HOME= \
    DESKTOP_STARTUP_ID=launcher-1_TIME42 PELLIMO_DEBUG=events exec "$prefix/bin/pellimo" >"$OUT" 2>"$E2E_DIR/pellimo.err") &
PELLIMO_PID=$!
E2E_PIDS+=("$PELLIMO_PID")
e2e_wait_window
e2e_wait_output "^event " 5000

e2e_poll 3000 "the window has no icon" xprop -id "$WIN" _NET_WM_ICON
sizes=$(xprop -id "$WIN" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
[ "$sizes" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) " ] || e2e_fail "icon sizes: '$sizes'"
class=$(xprop -id "$WIN" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "pellimo", "Pellimo"' ] || e2e_fail "class: $class"
pid=$(xprop -id "$WIN" _NET_WM_PID)
[ "$pid" = "_NET_WM_PID(CARDINAL) = $PELLIMO_PID" ] || e2e_fail "pid: $pid"
id=$(xprop -id "$WIN" _NET_STARTUP_ID)
[ "$id" = '_NET_STARTUP_ID(UTF8_STRING) = "launcher-1_TIME42"' ] || e2e_fail "start ID: $id"
grep -q "StartupWMClass=Pellimo" "$prefix/share/applications/org.pellimo.Pellimo.desktop" ||
    e2e_fail "the desktop entry names another window class"

# The user's base colour is the side panel's background (below the swatches).
e2e_wait_pixel 1180 600 0xffc08040 "side panel"

kill -TERM "$PELLIMO_PID"
e2e_wait_exit 5000
[ -f "$E2E_DIR/state/pellimo/pellimo.state" ] || e2e_fail "no session state under XDG_STATE_HOME"
[ -f "$home/.cache/pellimo/previous_canvas.png" ] || e2e_fail "no kept canvas under ~/.cache"
written=$(find "$prefix" -newer "$E2E_DIR/before-run" | tr '\n' ' ')
[ -z "$written" ] || e2e_fail "written under the prefix: $written"
echo "PASS"
