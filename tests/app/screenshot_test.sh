#!/usr/bin/env bash
# The real-window check, run on a display (xvfb-run): Quillvane starts on one fixture folder, a second
# launch hands it another folder and exits, and the running window scans that folder and saves a picture
# of itself (the QUILLVANE_SCREENSHOT hook). The picture must exist and show more than a blank window,
# and the window must have shown the second folder's names in its By Name list.
#
# Usage: screenshot_test.sh <quillvane executable> <artifacts folder>
set -euo pipefail

app="$1"
artifacts="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A user of our own: nothing of the real home, settings or word lists is touched.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_STATE_HOME="$HOME/.local/state" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$work/runtime" ENCHANT_CONFIG_DIR="$work/enchant"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$ENCHANT_CONFIG_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No update check at launch: a test never reaches beyond this machine.
mkdir -p "$XDG_CONFIG_HOME/Quillvane"
printf '%s\n' '{"format": "quillvane-settings", "version": 1,' \
  ' "values": {"checkUpdatesAtStartup": {"type": "flag", "value": false}}}' \
  > "$XDG_CONFIG_HOME/Quillvane/settings.json"
unset QT_QPA_PLATFORM

first="$work/folders/Holiday Photos"
other="$work/folders/Project Notes"
mkdir -p "$first" "$other/Old Reciepts"
touch "$first/Vacaton at the beach.jpg" "$first/Sunset.jpg"
touch "$other/Recieve the invoice.txt" "$other/Meeting agenda.txt" "$other/Budjet 2024.xlsx" \
      "$other/Old Reciepts/Taxi.pdf"

mkdir -p "$artifacts"
picture="$artifacts/main-window.png"
rm -f "$picture" "$picture.txt"

QUILLVANE_SCREENSHOT="$picture" QUILLVANE_SCREENSHOT_FOLDER="$other" "$app" "$first" &
running=$!

socket="$XDG_RUNTIME_DIR/quillvane-instance.sock"
for _ in $(seq 1 200); do
  [ -S "$socket" ] && break
  sleep 0.1
done
[ -S "$socket" ] || { echo "the first launch never listened for hand-overs" >&2; kill "$running"; exit 1; }

# The second launch hands its folder over and ends at once.
timeout 20 "$app" "$other"

status=0
wait "$running" || status=$?
[ "$status" -eq 0 ] || { echo "the application ended with status $status" >&2; exit 1; }

[ -s "$picture" ] || { echo "no picture at $picture" >&2; exit 1; }
echo "--- what the window showed ($picture.txt):"
cat "$picture.txt"
grep -qx "title: Quillvane — Project Notes" "$picture.txt" || { echo "the window did not show the handed-over folder" >&2; exit 1; }
grep -qx "row: Recieve the invoice.txt" "$picture.txt" || { echo "the By Name list lacked a misspelled name" >&2; exit 1; }

# The picture is a real window: of a sensible size and with more than a few colours.
python3 - "$picture" <<'PY'
import struct, sys, zlib

data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
at, idat, header = 8, b"", None
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    if kind == b"IHDR":
        header = struct.unpack(">IIBBBBB", body)
    elif kind == b"IDAT":
        idat += body
    at += 12 + length
width, height, depth, colour, _, _, interlace = header
assert depth == 8 and colour in (2, 6) and interlace == 0, f"unexpected PNG layout {header}"
channels = 3 if colour == 2 else 4
raw = zlib.decompress(idat)
stride = width * channels
rows, previous, at = [], bytearray(stride), 0
for _ in range(height):
    kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
    at += 1 + stride
    for i in range(stride):
        left = line[i - channels] if i >= channels else 0
        up = previous[i]
        corner = previous[i - channels] if i >= channels else 0
        if kind == 1:
            line[i] = (line[i] + left) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + up) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
    rows.append(bytes(line))
    previous = line
colours = {}
for line in rows:
    for x in range(0, stride, channels):
        pixel = line[x:x + 3]
        colours[pixel] = colours.get(pixel, 0) + 1
commonest = max(colours.values()) / (width * height)
print(f"picture: {width}x{height}, {len(colours)} colours, commonest {commonest:.0%}")
assert width >= 800 and height >= 500, "the window is too small"
assert len(colours) >= 16 and commonest < 0.97, "the picture is blank"
PY
