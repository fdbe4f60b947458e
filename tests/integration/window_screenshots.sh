#!/usr/bin/env bash
# Headless screenshots: two seeded runs write byte-identical PNGs of the same frame, and
# each screen there is shows its pictures where they belong, at a wide and a 4:3 size.
set -euo pipefail
GAME=$1
ASSETS=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ROOM=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0]["roomId"])' "$(dirname "$0")/../../assets/tables/roommodel.json")

# shoot NAME SIZE SCRIPT [FLAGS...]: a headless run whose script ends in the screenshot NAME.png.
shoot() {
  local name=$1 size=$2 body=$3
  shift 3
  printf '%b\nscreenshot %s/%s.png\n' "$body" "$WORK" "$name" > "$WORK/$name.txt"
  if ! "$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/data-$name" --seed 99 --date 2024-03-01 --lang en \
      --size "$size" "$@" --script "$WORK/$name.txt" > /dev/null 2> "$WORK/$name.log"; then
    cat "$WORK/$name.log" >&2
    echo "FAIL: the run for $name.png failed" >&2
    exit 1
  fi
}

FIRE='wait 2\ndown 700 450\nwait 1.5\nup\nwait 0.5'
shoot login-wide 1136x640 'wait 1'
shoot login-tall 960x720 'wait 1'
shoot game-wide 1136x640 "$FIRE" --room "$ROOM"
shoot game-tall 960x720 "$FIRE" --room "$ROOM"
shoot game-again 1136x640 "$FIRE" --room "$ROOM"
# The same run through --screenshot: the run's last frame, no script command.
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/data-flag" --seed 99 --date 2024-03-01 --lang en \
  --frames 60 --screenshot "$WORK/flag.png" 2> "$WORK/flag.log" || { cat "$WORK/flag.log" >&2; exit 1; }

if ! cmp -s "$WORK/game-wide.png" "$WORK/game-again.png"; then
  echo "FAIL: two seeded runs wrote different screenshots of the same frame" >&2
  exit 1
fi

python3 - "$WORK" <<'PY'
import struct, sys, zlib
work = sys.argv[1]

def load(name):
    png = open("%s/%s.png" % (work, name), "rb").read()
    assert png[:8] == b"\x89PNG\r\n\x1a\n", name + " is not a PNG"
    w, h, depth, kind = struct.unpack(">IIBB", png[16:26])
    assert (depth, kind) == (8, 6), "%s: not 8-bit RGBA" % name
    pos, data = 8, b""
    while pos < len(png):
        length, tag = struct.unpack(">I4s", png[pos:pos + 8])
        if tag == b"IDAT":
            data += png[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(data), w * 4, [], bytearray(w * 4)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows

def region(img, cx, cy, r):
    w, h, rows = img
    return [tuple(rows[y][x * 4:x * 4 + 3]) for y in range(max(0, cy - r), min(h, cy + r))
            for x in range(max(0, cx - r), min(w, cx + r))]

problems = []
def check(name, what, cx, cy, r, test, hint):
    img = load(name)
    px = region(img, cx, cy, r)
    share = sum(1 for p in px if test(p)) / float(len(px))
    if share < 0.15:
        problems.append("%s: %s at (%d,%d) shows %.0f%% %s" % (name, what, cx, cy, share * 100, hint))

orange = lambda p: p[0] > 200 and 110 < p[1] < 220 and p[2] < 120
red = lambda p: p[0] > 170 and p[1] < 110 and p[2] < 110
pale = lambda p: p[0] > 170 and p[1] > 190 and p[2] > 200
gold = lambda p: p[0] > 200 and p[1] > 150 and p[2] < 120
navy = lambda p: p[0] < 40 and p[1] < 60 and 30 < p[2] < 110 and p[2] > p[1] > p[0]
grey = lambda p: abs(p[0] - p[2]) < 40 and 90 < p[0] < 220

for name, w, h in (("login-wide", 1136, 640), ("login-tall", 960, 720), ("flag", 1136, 640)):
    check(name, "the Start button", w // 2, h * 425 // 640 if w == 1136 else 480, 20, orange, "orange")
    check(name, "the title", w // 2 - 60 if w == 1136 else w // 2 - 60, 195 if w == 1136 else 225, 40, orange, "orange")
for name, w, h in (("game-wide", 1136, 640), ("game-tall", 960, 720)):
    check(name, "the bomb button's frame", w - 130, h - 250, 12, red, "red")
    check(name, "the freeze button", w - 100, h - 60, 30, pale, "pale blue")
    check(name, "the player's gold", 250, h - 25, 30, gold, "gold")
    check(name, "the player panel", 300, h - 45, 30, navy, "navy")
    check(name, "the cannon", w // 2, h - 60, 30, grey, "steel grey")
if problems:
    print("FAIL: " + "; ".join(problems), file=sys.stderr)
    sys.exit(1)
print("screenshots: repeatable, and each screen shows its pictures")
PY
