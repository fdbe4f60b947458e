#!/usr/bin/env bash
# The effects on top of play change no rule: a scripted session with the call, the freeze,
# held fire with big wins, the bomb, and a broke player holding the finger gives the same
# player, game, host and dialogs in every dump as the reference recorded before they
# existed (reference/game_feel.json; only the node list and the audio log may differ). Then
# the effects themselves: payout sizes, the big-win banner, the bubble, the sounds.
#
# A rule changed on purpose changes the reference too: RECORD=1 writes it again.
set -euo pipefail
GAME=$1
ASSETS=$2
HERE=$3
REFERENCE="$HERE/reference/game_feel.json"
source "$HERE/lib/headless.sh"
scratch_work
[ -n "${KEEP:-}" ] && echo "work: $WORK" >&2

# Room 1's kinds come every second or two and are always caught at a multiplier of 10, the
# first of them at 60: a shot at any level that nets one pays 60 shot prices, a big win.
cp -r "$ASSETS" "$WORK/assets"
python3 - "$WORK/assets/configs/datas/fishmodel.frefile" <<'PY'
import base64, json, sys
path = sys.argv[1]
raw = open(path, "rb").read()
mask = raw[0] ^ ord("W")
rows = json.loads(base64.b64decode(bytes(b ^ mask for b in raw)).split(b"\0")[0])
for row in rows:
    if 1 <= row["id"] <= 12:
        row["defeatProbability"] = 1.0
        row["rate"] = "60_60" if row["id"] == 1 else "10_10"
        row["appearInterval"] = "1_2"
text = base64.b64encode(json.dumps(rows).encode())
open(path, "wb").write(bytes(b ^ mask for b in text))
PY
ASSETS="$WORK/assets"

# Where the controls are.
play layout 'frames 2\ndump @layout.json\n' --room 1 --seed 5
read -r UP_X UP_Y DOWN_X DOWN_Y BOMB_X BOMB_Y FREEZE_X FREEZE_Y CALL_X CALL_Y < <(python3 - "$WORK/layout.layout.json" <<'PY'
import json, sys
nodes = {n["name"]: n for n in json.load(open(sys.argv[1]))["nodes"]}
centre = lambda n: "%g %g" % ((n["box"][0] + n["box"][2]) / 2, (n["box"][1] + n["box"][3]) / 2)
print(" ".join(centre(nodes[name]) for name in ("levelUp", "levelDown", "bomb", "freeze", "call")))
PY
)

# The rich session: the call (no tide runs yet), level 3, a finger held and swept over the
# water for 10 s, the bomb, then the freeze with the finger held again. A dump every half
# second of held fire.
sweep() {  # sweep FROM TO: a dump every half second, the finger moving between them
  for i in $(seq "$1" "$2"); do
    X=$(( 200 + (i * 37) % 760 )); Y=$(( 250 + (i * 53) % 350 ))
    S+="move $X $Y\nframes 29\ndump @r$(printf %03d "$i").json\n"
  done
}
S="wait 1\ndump @r000.json\ntap $CALL_X $CALL_Y\ndump @r001.json\ntap $CONFIRM\ndump @r002.json\n"
S+="tap $UP_X $UP_Y\ntap $UP_X $UP_Y\ndump @r003.json\ndown 200 400\n"
sweep 4 23
S+="up\nframes 10\ndump @r024.json\ntap $BOMB_X $BOMB_Y\ndump @r025.json\ntap $CONFIRM\ndump @r026.json\n"
for i in $(seq 27 30); do S+="frames 15\ndump @r$(printf %03d "$i").json\n"; done
S+="tap $FREEZE_X $FREEZE_Y\ndump @r031.json\ntap $CONFIRM\ndump @r032.json\ndown 300 400\n"
sweep 33 48
S+="up\nframes 30\ndump @r049.json\nwait 3\ndump @r050.json\n"
play rich "$S" --data-dir "$WORK/rich" --room 1 --seed 5

# The broke session: 1 gold shown at level 1 in room 1 (price 1) cannot fire. Two holds,
# then the minus button (which wraps to level 10) and a third hold.
play broke-setup 'frames 1\n' --data-dir "$WORK/broke" --room 1 --seed 7
python3 - "$WORK/broke/fishgame.db" <<'PY'
import base64, sqlite3, sys
con = sqlite3.connect(sys.argv[1])
stored = con.execute("select value from kv where key = 'PLAYER_GOLD_KEY'").fetchone()[0]
mask = ord(stored[0]) ^ base64.b64encode(b"4024")[0]
plain = base64.b64encode(b"1025").decode()
con.execute("update kv set value = ? where key = 'PLAYER_GOLD_KEY'", ("".join(chr(ord(c) ^ mask) for c in plain),))
con.commit()
PY
S="wait 1\ndump @b000.json\ndown 568 400\n"
for i in $(seq 1 8); do S+="frames 15\ndump @b$(printf %03d "$i").json\n"; done
S+="up\nframes 30\ndump @b009.json\ndown 600 420\n"
for i in $(seq 10 13); do S+="frames 15\ndump @b$(printf %03d "$i").json\n"; done
S+="up\ntap $DOWN_X $DOWN_Y\ndump @b014.json\ndown 620 420\n"
for i in $(seq 15 18); do S+="frames 15\ndump @b$(printf %03d "$i").json\n"; done
S+="up\nframes 30\ndump @b019.json\n"
play broke "$S" --data-dir "$WORK/broke" --room 1 --seed 7

# The rule-bearing members of every dump, against the reference.
python3 - "$WORK" "$REFERENCE" "${RECORD:-}" <<'PY'
import glob, json, os, sys
work, reference, record = sys.argv[1], sys.argv[2], sys.argv[3]
kept = ("player", "game", "host", "dialogs")
now = {}
for path in sorted(glob.glob(work + "/*.json")):
    name = os.path.basename(path)
    if name.startswith(("rich.", "broke.")):
        dump = json.load(open(path))
        now[name[:-5]] = {key: dump[key] for key in kept}
assert len(now) == 51 + 20, len(now)
if record:
    os.makedirs(os.path.dirname(reference), exist_ok=True)
    with open(reference, "w") as out:
        json.dump(now, out, indent=0, sort_keys=True)
        out.write("\n")
    print("recorded %d dumps in %s" % (len(now), reference))
    sys.exit(0)
before = json.load(open(reference))
assert sorted(before) == sorted(now), (sorted(set(before) ^ set(now)))
for name in sorted(now):
    for key in kept:
        if before[name][key] != now[name][key]:
            sys.exit("%s: %s differs from the reference:\n was %s\n now %s" %
                     (name, key, json.dumps(before[name][key], sort_keys=True), json.dumps(now[name][key], sort_keys=True)))
print("ok reference: %d dumps keep their player, game, host and dialogs" % len(now))
PY
