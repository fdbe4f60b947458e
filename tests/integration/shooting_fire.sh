#!/usr/bin/env bash
# Automatic fire while a finger is held, its price, the shot sounds, the level wrap and the
# plate, and no shot when the shown gold only equals the price.
set -euo pipefail
GAME=$1
ASSETS=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

run() {  # run NAME SCRIPT: room 1, seeded, the store of NAME (fresh unless prepared)
  printf '%b' "$2" > "$WORK/$1.txt"
  "$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/data-$1" --room 1 --seed 11 \
    --script "$WORK/$1.txt" > "$WORK/$1.out" 2> "$WORK/$1.err" || { cat "$WORK/$1.err" >&2; exit 1; }
}

# The fire timer starts at 0 with the screen, so the finger goes down after a second: the
# first shot then comes on the down frame itself. The step is the float 1/60, which sums to
# 0.40000012 after 24 frames: the "more than 0.4 s" test passes on the 24th frame, not the 25th.
# Checkpoints are frames after the down frame (0); the finger is held 240 frames = 4 s.
HOLD='wait 1\ndump '"$WORK"'/before.json\ndown 568 500\ndump '"$WORK"'/f0.json\n'
HOLD+='frames 23\ndump '"$WORK"'/f23.json\nframes 1\ndump '"$WORK"'/f24.json\n'
HOLD+='frames 23\ndump '"$WORK"'/f47.json\nframes 1\ndump '"$WORK"'/f48.json\n'
HOLD+='frames 191\ndump '"$WORK"'/f239.json\nup\nframes 30\ndump '"$WORK"'/after.json\n'
run hold "$HOLD"
run wrap 'frames 2\ndump '"$WORK"'/layout.json\n'

python3 - "$WORK" <<'PY'
import json, sys
work = sys.argv[1]
load = lambda name: json.load(open("%s/%s.json" % (work, name)))
before = load("before")
rate = before["game"]["rate"]
assert before["game"]["cannon"]["level"] == 1
assert before["game"]["cannon"]["price"] == str(rate), before["game"]["cannon"]
# (checkpoint, shots so far): 0, 24, 48, ... 216 fire; the release and the frames after do not.
for name, shots in (("f0", 1), ("f23", 1), ("f24", 2), ("f47", 2), ("f48", 3), ("f239", 10), ("after", 10)):
    now = load(name)
    fired = now["audio"]["effects"] - before["audio"]["effects"]
    spent = int(before["player"]["goldShown"]) - int(now["player"]["goldShown"])
    assert fired == shots, (name, fired, shots)
    assert spent == shots * rate, (name, spent, shots, rate)
    assert now["player"]["gold"] == before["player"]["gold"] - shots * rate, (name, now["player"])
# The three shot sounds in turn, from the first.
last = load("after")["audio"]["lastEffects"]
assert last == (["audio/shoot.mp3", "audio/shoot_2.mp3", "audio/shoot_3.mp3"] * 4)[:10], last
print("ok hold: 10 shots in 4 s at %d each" % rate)
PY

# Shown gold equal to the price (1 at level 1 in room 1) fires nothing; one more fires once.
# The balance goes in through the real store: a first run writes the fresh defaults, whose
# known text gives the scramble byte, and the new balance is written the same way.
for GOLD in 1 2; do
  run "gold$GOLD" 'frames 1\n'
  python3 - "$WORK/data-gold$GOLD/fishgame.db" "$GOLD" <<'PY'
import base64, sqlite3, sys
db, shown = sys.argv[1], int(sys.argv[2])
bias = 1024
con = sqlite3.connect(db)
stored = con.execute("select value from kv where key = 'PLAYER_GOLD_KEY'").fetchone()[0]
mask = ord(stored[0]) ^ base64.b64encode(str(3000 + bias).encode())[0]
plain = base64.b64encode(str(shown + bias).encode()).decode()
con.execute("update kv set value = ? where key = 'PLAYER_GOLD_KEY'", ("".join(chr(ord(c) ^ mask) for c in plain),))
con.commit()
PY
  run "gold$GOLD" 'wait 1\ndump '"$WORK"'/gold'"$GOLD"'-before.json\ndown 568 500\nwait 2\nup\ndump '"$WORK"'/gold'"$GOLD"'-after.json\n'
done
python3 - "$WORK" <<'PY'
import json, sys
work = sys.argv[1]
for gold, shots, left in ((1, 0, "1"), (2, 1, "1")):
    before = json.load(open("%s/gold%d-before.json" % (work, gold)))
    after = json.load(open("%s/gold%d-after.json" % (work, gold)))
    assert before["player"]["goldShown"] == str(gold), before["player"]
    assert before["game"]["cannon"]["price"] == "1", before["game"]["cannon"]
    fired = after["audio"]["effects"] - before["audio"]["effects"]
    assert fired == shots, (gold, fired)
    assert after["player"]["goldShown"] == left, (gold, after["player"])
    assert after["game"]["bullets"] + after["game"]["nets"] <= shots, (gold, after["game"])
print("ok price: shown gold equal to the price fires nothing")
PY

# Level buttons: down at 1 gives 10, up at 10 gives 1, the plate follows at once.
read -r DX DY UX UY < <(python3 - "$WORK/layout.json" <<'PY'
import json, sys
nodes = json.load(open(sys.argv[1]))["nodes"]
pos = {n["name"]: (n["box"][0] + n["box"][2]) / 2 for n in nodes if n["name"] in ("levelDown", "levelUp")}
ys = {n["name"]: (n["box"][1] + n["box"][3]) / 2 for n in nodes if n["name"] in ("levelDown", "levelUp")}
print(pos["levelDown"], ys["levelDown"], pos["levelUp"], ys["levelUp"])
PY
)
run levels "frames 2\ntap $DX $DY\nframes 1\ndump $WORK/down.json\ntap $UX $UY\nframes 1\ndump $WORK/up.json\n"
python3 - "$WORK" <<'PY'
import json, sys
work = sys.argv[1]
down = json.load(open(work + "/down.json"))["game"]
up = json.load(open(work + "/up.json"))["game"]
assert down["cannon"]["level"] == 10 and down["cannon"]["price"] == str(10 * down["rate"]), down
assert up["cannon"]["level"] == 1 and up["cannon"]["price"] == str(up["rate"]), up
print("ok levels")
PY
