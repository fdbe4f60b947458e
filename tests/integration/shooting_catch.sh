#!/usr/bin/env bash
# A two-minute session that catches fish: every catch pays rate x multiplier x the firing
# level into the held gold and sounds the gift, and a special kind's count is stored and
# survives a restart. The fish table is a test fixture in a copy of the asset tree: room 1's
# kinds are always caught at a fixed multiplier of 10, and the first of them is kind 1015.
set -euo pipefail
GAME=$1
ASSETS=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

cp -r "$ASSETS" "$WORK/assets"
PYTHONPATH="$(dirname "$0")/lib" python3 -c 'import sys, dumps
dumps.catch_room_one(sys.argv[1], {"rate": "10_10"}, {"reslId": 1015})' "$WORK/assets"

run() {  # run NAME SCRIPT: room 1, seeded, one store for the session and its restart
  printf '%b' "$2" > "$WORK/$1.txt"
  "$GAME" --headless --assets "$WORK/assets" --data-dir "$WORK/data" --room 1 --seed 5 \
    --script "$WORK/$1.txt" > "$WORK/$1.out" 2> "$WORK/$1.err" || { cat "$WORK/$1.err" >&2; exit 1; }
}

# Level 3 through the plus button, then a finger held on the water, swept slowly so the
# bullets spread; a dump every half second (at most 2 shots and a few catches between two).
read -r UX UY < <(python3 - "$GAME" "$WORK" <<'PY'
import subprocess, sys, json
game, work = sys.argv[1], sys.argv[2]
open(work + "/layout.txt", "w").write("frames 2\ndump %s/layout.json\n" % work)
subprocess.run([game, "--headless", "--assets", work + "/assets", "--data-dir", work + "/layout-data", "--room", "1",
                "--seed", "5", "--script", work + "/layout.txt"], check=True, capture_output=True)
box = next(n["box"] for n in json.load(open(work + "/layout.json"))["nodes"] if n["name"] == "levelUp")
print((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
PY
)
SESSION="wait 1\ntap $UX $UY\ntap $UX $UY\ndump $WORK/d000.json\ndown 200 400\n"
for i in $(seq 1 240); do
  X=$(( 200 + (i * 37) % 760 )); Y=$(( 250 + (i * 53) % 350 ))
  SESSION+="move $X $Y\nframes 29\ndump $WORK/d$(printf %03d "$i").json\n"
done
SESSION+="up\n"
run session "$SESSION"
run restart "frames 1\ndump $WORK/restart.json\n"

python3 - "$WORK" <<'PY'
import json, sys
work = sys.argv[1]
dumps = [json.load(open("%s/d%03d.json" % (work, i))) for i in range(241)]
first = dumps[0]
rate, level = first["game"]["rate"], first["game"]["cannon"]["level"]
assert level == 3 and first["game"]["cannon"]["price"] == str(3 * rate), first["game"]["cannon"]
payout = rate * 10 * level
catches = shots = seen = 0
for before, after in zip(dumps, dumps[1:]):
    new = after["audio"]["effects"] - before["audio"]["effects"]
    assert new <= 10, new
    sounds = after["audio"]["lastEffects"][len(after["audio"]["lastEffects"]) - new:] if new else []
    gifts = sounds.count("audio/gift.mp3")
    fired = sum(sounds.count(shot) for shot in ("audio/shoot.mp3", "audio/shoot_2.mp3", "audio/shoot_3.mp3"))
    assert gifts + fired == len(sounds), sounds
    gained = after["player"]["gold"] - before["player"]["gold"]
    assert gained == gifts * payout - fired * rate * level, (gained, gifts, fired)
    labels = [n for n in after["nodes"] if n["name"] == "payout"]
    assert all(n["text"] == str(payout) for n in labels), labels
    seen += len(labels)
    catches += gifts
    shots += fired
last = dumps[-1]
special = last["player"]["catches"].get("1015", 0)
assert catches > 0 and shots > 0 and seen > 0, (catches, shots, seen)
assert 0 < special <= catches, (special, catches, first["player"]["catches"])
assert first["player"]["catches"].get("1015", 0) == 0, first["player"]["catches"]
restart = json.load(open(work + "/restart.json"))
assert restart["player"]["catches"] == last["player"]["catches"], (restart["player"], last["player"])
assert restart["player"]["gold"] == last["player"]["gold"], (restart["player"], last["player"])
print("ok session: %d shots, %d catches at %d each, %d of kind 1015 kept after a restart" % (shots, catches, payout, special))
PY
