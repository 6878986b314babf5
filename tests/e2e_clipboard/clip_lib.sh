# Sourced by the clipboard tests after tests/e2e/lib.sh: sample files, foreign
# owners started through xclip, and one-shot reads through the probe.
command -v xclip >/dev/null || e2e_skip "xclip is not installed"
command -v python3 >/dev/null || e2e_skip "python3 is not installed"

D=$E2E_DIR

# A 3 x 2 RGBA PNG (red, half-transparent green, clear blue in each row), its
# first 60 bytes, a BMP file and a UTF-8 text.
make_samples() {
    e2e_check make "$D/a.png" 3 2 ff0000ff 1 0 00ff0080 2 0 0000ff00 1 1 00ff0080 2 1 0000ff00 ||
        e2e_fail "cannot write the sample picture"
    head -c 60 "$D/a.png" >"$D/trunc.png"
    python3 - "$D" <<'PY' || e2e_fail "cannot write the sample files"
import struct, sys
d = sys.argv[1]
dib = struct.pack('<IiiHHIIiiII', 40, 2, 2, 1, 32, 0, 0, 0, 0, 0, 0) + bytes(range(16))
open(d + '/a.dib', 'wb').write(dib)
open(d + '/a.bmp', 'wb').write(b'BM' + struct.pack('<IHHI', 14 + len(dib), 0, 0, 54) + dib)
lying = struct.pack('<IiiHHIIiiII', 40, 1000, 1000, 1, 32, 0, 16, 0, 0, 0, 0) + bytes(16)
open(d + '/lying.dib', 'wb').write(lying)
open(d + '/t.txt', 'wb').write('café ✓ 🎨'.encode())
PY
}

# Starts xhelper in the background with its output in $D/$1.out; sets PEER.
# (Not through the xh function: that would put a subshell's PID in $!.)
start_peer() {
    local name=$1
    shift
    ASAN_OPTIONS=detect_leaks=0 "$XHELPER" "$@" >"$D/$name.out" &
    PEER=$!
    E2E_PIDS+=("$PEER")
}

peer_said() { grep -Eq -- "$2" "$D/$1.out" 2>/dev/null || { E2E_WHY=$(cat "$D/$1.out"); return 1; }; }

# Waits until $D/$1.out has a line matching $2 (the peer is ready).
wait_peer() { e2e_poll 5000 "xhelper $1 is not ready" peer_said "$1" "$2"; }

# Reads once through the probe: "$1" is png, bitmap, files, text or a target
# name; the bytes go to $D/got, the probe's lines to stdout.
probe_get() {
    rm -f "$D/got"
    CLIP_GET=$1 CLIP_OUT="$D/got" timeout $((60 * E2E_TIME_SCALE)) "$PELLIMO" || e2e_fail "probe read of $1 failed"
}

# xclip's reading of target $1 into $D/xgot.
xclip_get() { e2e_xclip_get "$1" "$D/xgot"; }
