#!/bin/bash
# The air brush's density and the two fill tolerances take typed numbers:
# the density as typed up to 1000000, the tolerances in 8-bit arithmetic (300
# is 44, -1 is 255); text that is no number keeps the value. Each value is
# read back by focusing its field again and copying.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/fields_lib.sh"

start_portable

# The tool's key shows its settings, the field among them.
choose_tool() {
    local before
    before=$(e2e_output_lines)
    e2e_key "$1"
    e2e_wait_node "$2" "$before"
}

set_field() {  # field, typed text, text shown afterwards
    e2e_type_into "$1" "$2"
    field_text_is "$1" "$3"
}

choose_tool a INPUT_AIR_BRUSH_DENSITY
set_field INPUT_AIR_BRUSH_DENSITY 1234 1234
choose_tool f INPUT_FILL_TOLERANCE
set_field INPUT_FILL_TOLERANCE 300 44
choose_tool w INPUT_SELECT_FILL_TOLERANCE
set_field INPUT_SELECT_FILL_TOLERANCE -1 255
set_field INPUT_SELECT_FILL_TOLERANCE 1_2x5 12
# Each tool keeps its own value.
choose_tool f INPUT_FILL_TOLERANCE
field_text_is INPUT_FILL_TOLERANCE 44
choose_tool a INPUT_AIR_BRUSH_DENSITY
field_text_is INPUT_AIR_BRUSH_DENSITY 1234
set_field INPUT_AIR_BRUSH_DENSITY abc 1234
set_field INPUT_AIR_BRUSH_DENSITY 1000000 1000000
set_field INPUT_AIR_BRUSH_DENSITY 99999999 1000000
e2e_quit 10000
echo "PASS"
