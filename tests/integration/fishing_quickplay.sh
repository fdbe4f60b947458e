#!/usr/bin/env bash
# Quick play of the first room: fish swim after 5 s, and a seed makes the run repeatable.
set -euo pipefail
GAME=$1
ASSETS=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

ROOM=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0]["roomId"])' "$(dirname "$0")/../../assets/tables/roommodel.json")

run() {
  printf 'wait 5\ndump %s/%s-a.json\nframes 1\ndump %s/%s-b.json\n' "$WORK" "$1" "$WORK" "$1" > "$WORK/$1.script"
  if ! "$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/data-$1" --seed 4242 --date 2024-03-01 --lang en \
      --room "$ROOM" --script "$WORK/$1.script" > /dev/null 2> "$WORK/$1.log"; then
    cat "$WORK/$1.log" >&2
    echo "FAIL: run $1 failed" >&2
    exit 1
  fi
}
run first
run second

python3 - "$WORK" "$ROOM" <<'PY'
import json, sys
work, room = sys.argv[1], int(sys.argv[2])
a = json.load(open(work + "/first-a.json"))
b = json.load(open(work + "/first-b.json"))
problems = []
if a["scene"] != "GameScene":
    problems.append("scene is %r" % a["scene"])
game = a.get("game") or {}
if game.get("roomId") != room:
    problems.append("game.roomId is %r, wanted %d" % (game.get("roomId"), room))
if not game.get("fish", 0) > 0:
    problems.append("no fish registered after 5 s: %r" % game)
for key in ("rate", "cannonLevel", "bullets", "nets", "waveActive", "groupTimer"):
    if key not in game:
        problems.append("game.%s missing" % key)
if a.get("stack") != []:
    problems.append("window stack %r, wanted empty" % a.get("stack"))
fish_a = [(n["x"], n["y"]) for n in a["nodes"] if n["type"] == "FishWidget"]
fish_b = [(n["x"], n["y"]) for n in b["nodes"] if n["type"] == "FishWidget"]
if not fish_a:
    problems.append("no fish visible after 5 s")
elif fish_a == fish_b:
    problems.append("fish did not move between two frames: %r" % fish_a)
for part in ("a", "b"):
    if open("%s/first-%s.json" % (work, part)).read() != open("%s/second-%s.json" % (work, part)).read():
        problems.append("dump %s differs between two runs with the same seed" % part)
if problems:
    sys.exit("FAIL: " + "; ".join(problems))
print("ok: %d fish visible, %d registered, identical dumps" % (len(fish_a), game["fish"]))
PY
