# Sourced by the canvas clipboard tests after tests/e2e/lib.sh: the program
# started from a private portable copy, with its blank canvas found on screen.
command -v xclip >/dev/null || e2e_skip "xclip is not installed"
command -v xdotool >/dev/null || e2e_skip "xdotool is not installed"
D=$E2E_DIR

# A portable copy reads and writes no state file, so every run starts with
# the default tools, colours and a blank 800 x 600 canvas; sets X and Y, the
# canvas's window position.
start_portable() {
    e2e_use_portable_copy
    e2e_start_xvfb
    e2e_start_focused
    e2e_find_canvas
}
