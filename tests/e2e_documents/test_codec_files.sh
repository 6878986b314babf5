#!/bin/bash
# Files as other programs and cameras write them: upper- and mixed-case
# extensions open from the command line and through the chooser; Save as writes BMP and GIF that
# decode back (BMP exactly, GIF within its palette); a half-transparent
# picture saved as JPEG comes back over white and the read-out says so; the
# JPEG quality (setting and File menu field) changes the file size; a photo
# with EXIF orientation 6 opens upright; run-length BMPs open to their
# reference pixels.
source "$(dirname "$0")/menu_lib.sh"

DATA="$(dirname "$0")/../data/codec"
e2e_start_xvfb
# A configuration of this test's own, so that its settings can change.
e2e_install
rm "$E2E_DIR/install/config"
cp -r "$(dirname "$PELLIMO")/config" "$E2E_DIR/install/config"
SETTINGS="$E2E_DIR/install/config/settings.txt"

rgba() { "$CONVERT" "$1" -depth 8 RGBA:-; }
same_pixels() { cmp -s <(rgba "$1") <(rgba "$2"); }
size_of() { "$CONVERT" "$1" -format '%wx%h' info:; }
# "r,g,b" of the pixel at $2 in file $1.
colour_at() { "$CONVERT" "$1" -format "%[fx:int(255*p{$2}.r+.5)],%[fx:int(255*p{$2}.g+.5)],%[fx:int(255*p{$2}.b+.5)]" info:; }
near() {  # "r,g,b" "r,g,b" tolerance
    local a b i
    IFS=, read -ra a <<<"$1"
    IFS=, read -ra b <<<"$2"
    for i in 0 1 2; do
        local d=$((a[i] - b[i]))
        [ "${d#-}" -le "$3" ] || return 1
    done
}
expect_near() { near "$(colour_at "$1" "$2")" "$3" "$4" || e2e_fail "$1 at $2 is $(colour_at "$1" "$2"), not near $3"; }

# Starts on $1 from $PICS, as "pellimo name" from that folder, with the
# layout trace, and waits for its name in the title.
open_by_name() {
    PATH="$BIN:/usr/bin:/bin" FAKE_ARGS="$ARGS" FAKE_ANSWER="$ANSWER" PELLIMO_DEBUG=events,layout \
        e2e_start_in "$PICS" "$1"
    e2e_wait_window
    e2e_wait_node CANVAS
    expect_title "Pellimo  |  0.5.1  |  $1"
    e2e_focus
    park_pointer
}

# Save as (Ctrl+Shift+S) to $PICS/$1, waiting for the title to name it.
save_as() {
    rm -f "$PICS/$1"
    answer "$PICS/$1"
    e2e_key ctrl+shift+s
    expect_title "Pellimo  |  0.5.1  |  $1"
    e2e_poll 3000 "$1 was not written" test -s "$PICS/$1"
}

# --- any case of extension, and formats written back
cp "$PICS/cat.png" "$PICS/Shot.Png"
"$CONVERT" "$PICS/cat.png" -quality 95 "$PICS/PHOTO.JPG"
"$CONVERT" "$PICS/cat.png" BMP3:"$PICS/scan.BMP"
for name in PHOTO.JPG Shot.Png scan.BMP; do
    open_by_name "$name"
    e2e_output_has "Could not open" 0 && e2e_fail "$name was refused: $(grep 'Could not' "$OUT")"
    quit
done

# Through the chooser too: its filter matches the names in any case, and
# the names it gives open.
open_by_name Shot.Png
expect_picture 15000 15000
for name in PHOTO.JPG scan.BMP Shot.Png; do
    answer "$PICS/$name"
    e2e_key ctrl+o
    expect_title "Pellimo  |  0.5.1  |  $name"
done
grep -q -- '--file-filter=.*\*\.\[jJ\]\[pP\]\[gG\]' "$ARGS" ||
    e2e_fail "the chooser's filter does not match JPG in capitals: $(grep -- --file-filter "$ARGS")"
expect_picture 15000 15000
save_as copy.bmp
[[ "$("$CONVERT" "$PICS/copy.bmp" -format '%m' info:)" = BMP* ]] || e2e_fail "copy.bmp is not a BMP"
same_pixels "$PICS/copy.bmp" "$PICS/cat.png" || e2e_fail "the BMP does not hold the picture exactly"
save_as copy.gif
# Two colours fit any palette: exactly the picture.
same_pixels "$PICS/copy.gif" "$PICS/cat.png" || e2e_fail "the GIF of two colours is not the picture"
quit

# A photograph's thousands of colours come back within the palette's error.
"$CONVERT" -size 160x120 gradient:'#1040c0-#f0d020' \( -size 160x120 gradient:'#000000-#ff0000' -rotate 90 -resize 160x120! \) \
    -compose blend -define compose:args=50 -composite "$PICS/photo.png"
open_by_name photo.png
save_as photo.gif
error=$("$CONVERT" "$PICS/photo.png" "$PICS/photo.gif" -metric RMSE -compare -format '%[distortion]' info: 2>/dev/null)
awk -v e="$error" 'BEGIN { exit !(e < 0.02) }' || e2e_fail "the GIF is too far from the photograph: RMSE $error"
quit

# --- JPEG: transparency flattened over white, and the quality
"$CONVERT" -size 100x150 xc:'#3a7bd580' -size 100x150 xc:'#d5573a' +append "$PICS/half.png"
open_by_name half.png
before=$(e2e_output_lines)
save_as half.jpg
e2e_wait_output 'Saved half.jpg: transparency was flattened over white' 3000 "$before"
expect_near "$PICS/half.jpg" 50,75 "$(( (0x3a * 128 + 255 * 127 + 127) / 255 )),$(( (0x7b * 128 + 255 * 127 + 127) / 255 )),$(( (0xd5 * 128 + 255 * 127 + 127) / 255 ))" 4
expect_near "$PICS/half.jpg" 150,75 213,87,58 4
quality92=$(stat -c %s "$PICS/half.jpg")
# The quality field of the File menu: 30 makes a smaller file.
open_menu
e2e_click_node INPUT_JPEG_QUALITY
e2e_key ctrl+a BackSpace 3 0 Return
e2e_key Escape
wait_menu_closed
save_as field30.jpg
quality30=$(stat -c %s "$PICS/field30.jpg")
[ "$quality30" -lt "$quality92" ] || e2e_fail "quality 30 from the field made $quality30 bytes, 92 made $quality92"
quit
# ... and the setting does the same.
sed -i 's/^jpeg_quality .*/jpeg_quality 100/' "$SETTINGS"
open_by_name half.png
save_as setting100.jpg
quality100=$(stat -c %s "$PICS/setting100.jpg")
[ "$quality100" -gt "$quality92" ] || e2e_fail "jpeg_quality 100 made $quality100 bytes, 92 made $quality92"
quit
sed -i 's/^jpeg_quality .*/jpeg_quality 92/' "$SETTINGS"

# --- a phone photo lying on its side (EXIF orientation 6) stands upright
cp "$DATA/exif6.jpg" "$PICS/IMG_0001.JPG"
open_by_name IMG_0001.JPG
save_as upright.png
[ "$(size_of "$PICS/upright.png")" = 30x20 ] || e2e_fail "the photo is $(size_of "$PICS/upright.png"), not 30x20 upright"
expect_near "$PICS/upright.png" 5,2 255,0,0 8
expect_near "$PICS/upright.png" 28,1 0,255,0 8
expect_near "$PICS/upright.png" 5,17 0,0,255 8
quit

# --- run-length BMPs
for name in rle8 rle4; do
    cp "$DATA/$name.bmp" "$PICS/$name.bmp"
    open_by_name "$name.bmp"
    save_as "$name-out.png"
    same_pixels "$PICS/$name-out.png" "$DATA/$name.png" || e2e_fail "$name.bmp does not open to its reference pixels"
    quit
done
echo "PASS"
