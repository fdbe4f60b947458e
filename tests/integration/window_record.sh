#!/usr/bin/env bash
# --record: a window session (a held finger, a drag, the freeze bought, a window opened and
# closed with the back key) is written as a script; replayed headless with the flags its
# header names, it reaches a byte-identical dump. Skipped where Xvfb is not installed.
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
need_xvfb
xvfb_scratch
start_xvfb 191 240 "$WORK"
GAME=$1
ASSETS=$2

# The player's session, played through the window's own event path.
cat > "$WORK/session.txt" <<SCRIPT
wait 1.5
down 700 480
wait 0.5
move 300 460
move 310 470
wait 2
up
wait 0.5
tap 1036 60
wait 0.2
tap 648 202.5
wait 3
down 500 400
wait 3
up
tap 856 598
wait 1
back
wait 1
dump $WORK/window.json
SCRIPT

status=0
env -u SDL_VIDEODRIVER DISPLAY=":$DISPLAY_NUMBER" SDL_AUDIODRIVER=dummy timeout 60 \
  "$GAME" --assets "$ASSETS" --data-dir "$WORK/data-window" --room 1 --record "$WORK/recorded.txt" \
  --script "$WORK/session.txt" > "$WORK/out" 2> "$WORK/log" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$WORK/log" >&2
  echo "FAIL: the window run exited $status" >&2
  exit 1
fi

# The replay: the header's command, from fresh save data, with a dump at the session's end.
FLAGS=$(sed -n 's/^#   fishgame \(.*\) --script .*/\1/p' "$WORK/recorded.txt")
[ -n "$FLAGS" ] || { cat "$WORK/recorded.txt" >&2; echo "FAIL: no replay command in the recording" >&2; exit 1; }
case "$FLAGS" in *--seed*) ;; *) echo "FAIL: the recording names no seed: $FLAGS" >&2; exit 1 ;; esac
{ cat "$WORK/recorded.txt"; echo "dump $WORK/replay.json"; } > "$WORK/replay.txt"
# shellcheck disable=SC2086 # the recorded flags are words
"$GAME" $FLAGS --assets "$ASSETS" --data-dir "$WORK/data-replay" --script "$WORK/replay.txt" \
  > /dev/null 2> "$WORK/replay.log" || { cat "$WORK/replay.log" >&2; echo "FAIL: the replay failed" >&2; exit 1; }

python3 - "$WORK" <<'PY'
import json, sys
work = sys.argv[1]
window = open(work + "/window.json").read()
replay = open(work + "/replay.json").read()
w = json.loads(window)
recorded = open(work + "/recorded.txt").read().split("\n")
problems = []
for verb in ("down", "move", "up", "back"):
    if not any(line.split(" ")[0] == verb for line in recorded):
        problems.append("no %r recorded" % verb)
if w["player"]["gold"] >= 4024 - 50:
    problems.append("the session neither fired nor bought the freeze: %r" % w["player"])
if window != replay:
    r = json.loads(replay)
    problems.append("the replay's dump differs in %s" % [k for k in w if w[k] != r.get(k)])
if problems:
    sys.exit("FAIL: " + "; ".join(problems))
print("ok: %d recorded lines replay to a byte-identical dump at frame %d" % (len(recorded), w["frame"]))
PY
