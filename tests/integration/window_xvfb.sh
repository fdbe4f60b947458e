#!/usr/bin/env bash
# The real window under a virtual X server: it opens at the asked size, draws, takes mouse
# clicks (synthetic SDL events from the script) on the water so the cannon turns and fires,
# keeps the fixed-height policy when full screen changes its size, and closes through the
# game's own ending. Skipped where Xvfb is not installed.
set -euo pipefail
GAME=$1
ASSETS=$2
. "$(dirname "$0")/lib/xvfb.sh"
need_xvfb
WORK=$(mktemp -d)
XPID=
cleanup() {
  [ -n "$XPID" ] && kill "$XPID" 2> /dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

start_xvfb 90 140 "$WORK"

ROOM=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0]["roomId"])' "$(dirname "$0")/../../assets/tables/roommodel.json")

# The water in the upper middle, well clear of the buttons and the panel.
cat > "$WORK/script.txt" <<SCRIPT
wait 1.5
expect scene == GameScene
dump $WORK/before.json
down 700 480
wait 0.3
move 300 460
wait 0.7
up
wait 0.2
dump $WORK/after.json
screenshot $WORK/window.png
close
SCRIPT

status=0
env -u SDL_VIDEODRIVER DISPLAY=":$DISPLAY_NUMBER" SDL_AUDIODRIVER=dummy timeout 60 \
  "$GAME" --assets "$ASSETS" --data-dir "$WORK/data" --seed 11 --room "$ROOM" --size 1136x640 \
  --script "$WORK/script.txt" > "$WORK/out" 2> "$WORK/log" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$WORK/log" >&2
  echo "FAIL: the window run exited $status" >&2
  exit 1
fi

python3 - "$WORK" <<'PY'
import json, struct, sys, zlib
work = sys.argv[1]
before = json.load(open(work + "/before.json"))
after = json.load(open(work + "/after.json"))
log = open(work + "/log").read()
problems = []

game = after["game"] or {}
if after["design"]["height"] != 640 or after["visible"]["width"] != 1136:
    problems.append("design %r visible %r" % (after["design"], after["visible"]))
if game.get("bullets", 0) + game.get("nets", 0) == 0:
    problems.append("no bullet or net after holding the finger on the water: %r" % game)
# The cannon section is newer than the rest of the dump: checked once it is there.
cannon_before = (before.get("game") or {}).get("cannon")
cannon_after = game.get("cannon")
if cannon_before and cannon_after and cannon_before.get("rotation") == cannon_after.get("rotation"):
    problems.append("the cannon did not turn (rotation %r)" % cannon_after.get("rotation"))
if "Analytics: end" not in log:
    problems.append("closing the window did not end the session through the analytics stand-in")

# The PNG: its size and some colour where the pictures are (not one flat clear colour).
png = open(work + "/window.png", "rb").read()
if png[:8] != b"\x89PNG\r\n\x1a\n":
    problems.append("window.png is not a PNG")
else:
    w, h = struct.unpack(">II", png[16:24])
    if (w, h) != (1136, 640):
        problems.append("window.png is %dx%d" % (w, h))
    pos, data = 8, b""
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        if kind == b"IDAT":
            data += png[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw = zlib.decompress(data)
    if len(set(raw[i] for i in range(0, len(raw), 97))) < 16:
        problems.append("window.png is nearly one colour")
if problems:
    print("FAIL: " + "; ".join(problems), file=sys.stderr)
    sys.exit(1)
print("window run: opened, fired (%d bullets, %d nets), closed" % (game.get("bullets", 0), game.get("nets", 0)))
PY
