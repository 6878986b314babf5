#!/bin/bash
# Keyboard and pointer input become the program's events: held keys repeat as
# state 3, a third quick click is no double click, Enter types a line feed and
# Backspace types nothing, keys follow the active layout, and the pointer reports entering and leaving.
source "$(dirname "$0")/lib.sh"

e2e_start_all
e2e_focus

# A held key: one press, repeats while held (the server repeats after 660 ms),
# one release.
mark=$(e2e_output_lines)
e2e_keydown a
e2e_wait_output "^event key 3 65$" 3000 "$mark"
e2e_keyup a
e2e_wait_output "^event key 1 65$" 2000 "$mark"
states=$(e2e_events_after "$mark" "^event key [0-9]+ 65$" | awk '{print $3}' | uniq | tr '\n' ' ')
[ "$states" = "2 3 1 " ] || e2e_fail "held key gave states '$states', expected '2 3 1 '"
e2e_events_after "$mark" "^event char 97$" >/dev/null || e2e_fail "the held key typed nothing"

# Enter types a line feed; Backspace only presses and releases.
mark=$(e2e_output_lines)
e2e_key Return
e2e_wait_output "^event key 1 13$" 2000 "$mark"
e2e_events_after "$mark" "^event char 10$" >/dev/null || e2e_fail "Enter typed no line feed"
mark=$(e2e_output_lines)
e2e_key BackSpace
e2e_wait_output "^event key 1 8$" 2000 "$mark"
sequence=$(e2e_events_after "$mark" "^event (key|char)" | tr '\n' '|')
[ "$sequence" = "event key 2 8|event key 1 8|" ] || e2e_fail "Backspace gave '$sequence'"

# Text beyond ASCII arrives as UTF-16 units, a surrogate pair above U+FFFF.
mark=$(e2e_output_lines)
xdotool type --delay 50 'é€😀' || e2e_fail "xdotool type"
e2e_wait_output "^event char 56832$" 2000 "$mark"
units=$(e2e_events_after "$mark" "^event char" | awk '{print $3}' | tr '\n' ' ')
[ "$units" = "233 8364 55357 56832 " ] || e2e_fail "typed text gave units '$units'"

# Each "keysym code" pair: the key pressed gives that key code.
expect_key_codes() {
    local case
    for case in "$@"; do
        set -- $case
        mark=$(e2e_output_lines)
        e2e_key "$1"
        e2e_wait_output "^event key 1 $2$" 2000 "$mark"
    done
}

# Keys with codes of their own: punctuation as the US keyboard names it, keypad minus.
expect_key_codes "semicolon 186" "bracketleft 219" "apostrophe 222" "F5 116" "Delete 46" "KP_Subtract 109"

# Other layouts: a French keyboard's unshifted digit row still gives the digits,
# a Russian one's letters give the letters at their places, so shortcuts work.
# (Under Wine the layout is for Wine to map, so only the X11 platform is asked.)
if [ -z "${E2E_PLATFORM:-}" ]; then
    setxkbmap -display "$DISPLAY" fr || e2e_fail "setxkbmap fr"
    expect_key_codes "ampersand 49" "eacute 50" "a 65"
    setxkbmap -display "$DISPLAY" ru || e2e_fail "setxkbmap ru"
    expect_key_codes "Cyrillic_ya 90" "Cyrillic_ef 65" "1 49"
    setxkbmap -display "$DISPLAY" us || e2e_fail "setxkbmap us"
fi

# The pointer, which starts over the window: leaving, entering, moving (the
# window covers rows 40..759).
mark=$(e2e_output_lines)
e2e_move_screen 120 10
e2e_wait_output "^event pointer 120 10 2$" 2000 "$mark"
e2e_move_screen 100 100
e2e_wait_output "^event pointer 100 100 1$" 2000 "$mark"
e2e_move_screen 120 110
e2e_wait_output "^event pointer 120 110 0$" 2000 "$mark"

# Three quick clicks: the second is a double click, the third starts over.
mark=$(e2e_output_lines)
e2e_move_screen 300 300
e2e_wait_output "^event pointer 300 300 0$" 2000 "$mark"
mark=$(e2e_output_lines)
e2e_click --repeat 3 --delay 80 1
released_thrice() { [ "$(e2e_events_after "$mark" "^event button 1 260 " | wc -l)" = 3 ]; }
e2e_poll 2000 "three clicks were not released" released_thrice
flags=$(e2e_events_after "$mark" "^event button 2 260 300 300 " | awk '{print $NF}' | tr '\n' ' ')
[ "$flags" = "0 1 0 " ] || e2e_fail "three clicks gave double flags '$flags'"

# Middle and right buttons, and both wheels in both directions (the pointer
# goes through XInput 2 where the server has it, else the core events).
for case in "2 261" "3 262"; do
    set -- $case
    mark=$(e2e_output_lines)
    e2e_click "$1"
    e2e_wait_output "^event button 1 $2 300 300 0$" 2000 "$mark"
done
mark=$(e2e_output_lines)
e2e_click 4
e2e_wait_output "^event wheel 300 300 1$" 2000 "$mark"
e2e_click 5
e2e_wait_output "^event wheel 300 300 -1$" 2000 "$mark"
# The horizontal wheel, X buttons 6 and 7 (under Wine they reach the program
# as no horizontal wheel message, so only the X11 platform is asked).
if [ -z "${E2E_PLATFORM:-}" ]; then
    e2e_click 6
    e2e_wait_output "^event hwheel 300 300 1$" 2000 "$mark"
    e2e_click 7
    e2e_wait_output "^event hwheel 300 300 -1$" 2000 "$mark"
fi
echo "PASS"
