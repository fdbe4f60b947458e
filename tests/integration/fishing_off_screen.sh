#!/usr/bin/env bash
# Off the fishing screen the dump's game section is null; a room that does not exist keeps
# the start screen and says why.
set -euo pipefail
GAME=$1
ASSETS=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

printf 'frames 2\ndump -\n' > "$WORK/script"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/data" --script "$WORK/script" > "$WORK/plain.json" 2> "$WORK/plain.log"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/data" --room 987654 --script "$WORK/script" \
    > "$WORK/missing.json" 2> "$WORK/missing.log"

python3 - "$WORK" <<'PY'
import json, sys
work = sys.argv[1]
problems = []
for name in ("plain", "missing"):
    d = json.load(open("%s/%s.json" % (work, name)))
    if d["scene"] == "GameScene":
        problems.append("%s: on the fishing screen" % name)
    if d.get("game", "absent") is not None:
        problems.append("%s: game is %r, wanted null" % (name, d.get("game", "absent")))
    if not isinstance(d.get("stack"), list):
        problems.append("%s: stack is %r" % (name, d.get("stack")))
if "no such room" not in open(work + "/missing.log").read():
    problems.append("no log line for the missing room")
if problems:
    sys.exit("FAIL: " + "; ".join(problems))
print("ok")
PY
