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
PYTHONPATH="$(dirname "$0")/lib" python3 -c 'import sys, dumps
dumps.catch_room_one(sys.argv[1], {"rate": "10_10", "appearInterval": "1_2"}, {"rate": "60_60"})' "$WORK/assets"
ASSETS="$WORK/assets"

# shown_gold NAME GOLD SEED: a store in $WORK/NAME whose player shows GOLD. A first run
# writes the fresh defaults, whose known text gives the scramble byte; the new balance is
# written the same way.
shown_gold() {
  play "$1-setup" 'frames 1\n' --data-dir "$WORK/$1" --room 1 --seed "$3"
  python3 - "$WORK/$1/fishgame.db" "$2" <<'PY'
import base64, sqlite3, sys
con = sqlite3.connect(sys.argv[1])
stored = con.execute("select value from kv where key = 'PLAYER_GOLD_KEY'").fetchone()[0]
mask = ord(stored[0]) ^ base64.b64encode(b"4024")[0]
plain = base64.b64encode(str(int(sys.argv[2]) + 1024).encode()).decode()
con.execute("update kv set value = ? where key = 'PLAYER_GOLD_KEY'", ("".join(chr(ord(c) ^ mask) for c in plain),))
con.commit()
PY
}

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
shown_gold broke 1 7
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
[ -z "${RECORD:-}" ] || exit 0

# A thrifty player: 5 gold shown at level 10 (price 10). The minus button pulses while the
# price is above the gold; the bubble goes the moment a lower level can be paid.
shown_gold thrifty 5 9
S="wait 1\ntap $DOWN_X $DOWN_Y\ndump @t0.json\ndown 568 400\nframes 5\ndump @t1.json\nup\n"
for i in 1 2 3 4 5; do S+="tap $DOWN_X $DOWN_Y\n"; done
S+="dump @t2.json\ntap $DOWN_X $DOWN_Y\ndump @t3.json\n"
play thrifty "$S" --data-dir "$WORK/thrifty" --room 1 --seed 9

# The effects, read from the node list and the audio log.
ASSETS="$ASSETS" python3 - "$WORK" <<'PY'
import json, os, re, sys
work = sys.argv[1]
load = lambda name: json.load(open("%s/%s.json" % (work, name)))
named = lambda dump, name: [n for n in dump["nodes"] if n["name"] == name]
table = open(os.path.join(os.environ["ASSETS"], "configs", "text.property.en_US"), encoding="utf-8").read()
tip = re.search(r'"broke_tip"\s*=\s*"([^"]*)"', table).group(1)
rich = [load("rich.r%03d" % i) for i in range(51)]
broke = [load("broke.b%03d" % i) for i in range(20)]

# Payout sizes: level 3 in room 1 makes a shot cost 3; 30 is 10 prices, 180 is 60.
heights = {}
for dump in rich:
    for n in named(dump, "payout"):
        heights.setdefault(n["text"], set()).add(round(n["box"][3] - n["box"][1], 1))
assert set(heights) == {"30", "180"}, heights
assert len(heights["30"]) == 1 and len(heights["180"]) == 1, heights
ratio = next(iter(heights["180"])) / next(iter(heights["30"]))
assert abs(ratio - 2.4771 / 1.6990) < 0.02, ratio  # 1 + log10(60 / 2) against 1 + log10(10 / 2)

# Every big win (a 180 catch, 60 shot prices) raises the banner with its fanfare. While it
# stays up its number only rises, and never past what was won since it came up.
wins = 0
up_since = None  # gold at the dump before the banner came up, plus what shots cost since
for before, after in zip(rich, rich[1:]):
    new = after["audio"]["effects"] - before["audio"]["effects"]
    sounds = after["audio"]["lastEffects"][-new:] if new else []
    spent = sum(s.startswith("audio/shoot") for s in sounds) * 3
    if "audio/bigwin.mp3" in sounds:
        wins += 1
        assert named(after, "bigWin") and named(after, "bigWinBanner"), after["frame"]
        assert after["player"]["gold"] - before["player"]["gold"] + spent >= 150, (after["frame"], sounds)
    amount = named(after, "bigWinAmount")
    if not amount:
        up_since = None
        continue
    shown = int(amount[0]["text"].replace(",", ""))  # grouped by thousands
    if up_since is None:
        up_since, last = before["player"]["gold"], 0
    up_since -= spent
    assert last <= shown <= after["player"]["gold"] - up_since, (after["frame"], last, shown)
    last = shown
assert wins >= 3, wins

# Sounds: the call, the freeze starting and ending, a click for each item and dialog
# button, rising tones for the plus button, the shots in turn.
effects = lambda dump: dump["audio"]["lastEffects"]
assert effects(rich[1])[-1:] == ["audio/click.mp3"], effects(rich[1])
assert effects(rich[2])[-3:] == ["audio/click.mp3", "audio/call.mp3", "audio/click.mp3"], effects(rich[2])
assert effects(rich[3])[-2:] == ["audio/level_up.mp3"] * 2, effects(rich[3])
assert "audio/freeze_on.mp3" in effects(rich[32]), effects(rich[32])
assert any("audio/freeze_off.mp3" in effects(d) for d in rich[47:50]), [effects(d) for d in rich[47:50]]
order = ["audio/shoot.mp3", "audio/shoot_2.mp3", "audio/shoot_3.mp3"]
run = [s for s in effects(rich[12]) if s.startswith("audio/shoot")]
assert all(order.index(b) == (order.index(a) + 1) % 3 for a, b in zip(run, run[1:])), run

# The broke player: the bubble while the held finger cannot pay, the text in the table.
shown = ["brokeBubble" in [n["name"] for n in d["nodes"]] for d in broke]
assert shown[0] is False and all(shown[1:9]), shown      # first hold: told at once
assert shown[9] is False, shown                           # the hold ended, the bubble went
assert all(shown[10:14]), shown                           # a new hold says it again
texts = [n["text"] for d in broke for n in named(d, "brokeTip")]
assert texts and set(texts) == {tip}, (set(texts), tip)
pulse = ["minusPulse" in [n["name"] for n in d["nodes"]] for d in broke]
assert not any(pulse[:14]) and all(pulse[14:]), pulse    # level 1 cannot go lower; level 10 can
assert effects(broke[14])[-1:] == ["audio/level_down.mp3"], effects(broke[14])
assert not any(s.startswith("audio/shoot") for d in broke for s in effects(d)), "a broke player fired"

# The thrifty player: told, then a level it can pay ends the bubble and the pulse at once.
t = [load("thrifty.t%d" % i) for i in range(4)]
names = [[n["name"] for n in d["nodes"]] for d in t]
assert t[0]["game"]["cannonLevel"] == 10 and "minusPulse" in names[0] and "brokeBubble" not in names[0], names[0]
assert "brokeBubble" in names[1], names[1]
# Level 5 costs what the player shows: still no shot, but the price is no longer above it.
assert t[2]["game"]["cannonLevel"] == 5 and "brokeBubble" in names[2] and "minusPulse" not in names[2], names[2]
assert t[3]["game"]["cannonLevel"] == 4, t[3]["game"]
assert "brokeBubble" not in names[3] and "minusPulse" not in names[3], names[3]
print("ok effects: payouts sized %.2f apart, %d big wins, sounds in turn, the bubble and the pulse" % (ratio, wins))
PY
