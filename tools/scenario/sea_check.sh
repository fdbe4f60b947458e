#!/usr/bin/env bash
# The long sea check: MINUTES of game time (default 20) in each room, the finger held on the
# water and sweeping it, a freeze and a bomb bought every minute (the bomb inside the freeze),
# a dump at every minute's end. Each room is played twice from the same save data and seed:
# once by fish-sea-check, which watches every frame (no fish shows up partly in view, no
# caught fish outlives its death animation, ordinary fish are back within 5 s of each
# formation leaving), and once by fishgame itself; every dump of the two must be the same
# bytes. Not part of `make test` (tests/integration/sea_short.sh is its short version).
#
#   tools/scenario/sea_check.sh BUILD_DIR [MINUTES] [ROOM...]
#
# CALL=1 also calls a formation every minute; SEED picks another seed; KEEP=1 keeps the runs.
set -euo pipefail
BUILD=$(cd "${1:?usage: sea_check.sh BUILD_DIR [MINUTES] [ROOM...]}" && pwd)
MINUTES=${2:-20}
shift $(( $# >= 2 ? 2 : $# ))
ROOMS=${*:-1 2 3 4}
HERE=$(cd "$(dirname "$0")" && pwd)
LIB=$HERE/../../tests/integration/lib
WORK=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT
SEED=${SEED:-20261225}
FLAGS=(--headless --assets "$BUILD/assets" --seed "$SEED" --date 2024-03-01 --lang en --size 1136x640)

# The session, one minute after another; dumps land in the folder the run starts in.
python3 - "$MINUTES" "${CALL:-0}" > "$WORK/session.txt" <<'PY'
import math, sys
minutes, call = int(sys.argv[1]), sys.argv[2] == "1"
FREEZE, BOMB, CALL, CONFIRM, ONE = "1036 60", "1036 280", "1036 170", "648 202.5", "568 202.5"
def aim(t):  # a slow sweep over the open water, clear of the buttons and the panel
    return "%.1f %.1f" % (560 + 330 * math.sin(t * 0.37), 380 + 150 * math.sin(t * 0.61 + 1.0))
lines, t = [], 0.0
for m in range(minutes):
    lines += ["wait 1", "tap " + FREEZE, "tap " + CONFIRM, "wait 2", "tap " + BOMB, "tap " + CONFIRM]
    # The call's answer is the offer or, while a wave is on, a one-button notice: confirm
    # the one, then tap where the other's button sits (on the water if there is none).
    lines += ["tap " + CALL, "tap " + CONFIRM, "tap " + ONE] if call else ["frames 6"]
    t = m * 60 + 3.1
    lines.append("down " + aim(t))
    while t < (m + 1) * 60 - 1:
        lines += ["wait 2", "move " + aim(t)]
        t += 2 + 1 / 60
    lines += ["up", "frames %d" % max(0, round(((m + 1) * 60 - t) * 60) - 1), "dump m%02d.json" % m]
print("\n".join(lines))
PY

status=0
for room in $ROOMS; do
  # Save data rich enough for every room's prices, the same for both runs.
  mkdir -p "$WORK/seed-$room"
  printf 'frames 1\n' > "$WORK/one.txt"
  "$BUILD/fishgame" "${FLAGS[@]}" --data-dir "$WORK/seed-$room" --script "$WORK/one.txt" > /dev/null 2>&1
  ASSETS=$BUILD/assets PYTHONPATH=$LIB python3 -c "
from dumps import store_write
store_write('$WORK/seed-$room/fishgame.db', 'PLAYER_GOLD_KEY', str(10**12 + 1024))
store_write('$WORK/seed-$room/fishgame.db', 'PLAYER_DIAMOND_KEY', str(10**9 + 1024))"
  for run in watched plain; do
    mkdir -p "$WORK/$run-$room"
    cp -r "$WORK/seed-$room" "$WORK/$run-$room/data"
  done
  echo "room $room: $MINUTES minutes"
  (cd "$WORK/watched-$room" && "$BUILD/fish-sea-check" "${FLAGS[@]}" --room "$room" --data-dir data \
      --script "$WORK/session.txt" 2> watch.log) | sed 's/^/  /' || { status=1; sed "s/^/  ! /" "$WORK/watched-$room/watch.log" | grep -v "^  ! \[" | head -20 || true; }
  (cd "$WORK/plain-$room" && "$BUILD/fishgame" "${FLAGS[@]}" --room "$room" --data-dir data \
      --script "$WORK/session.txt" > /dev/null 2> run.log) || { status=1; echo "  fishgame failed"; }
  same=0
  differ=0
  for dump in "$WORK/watched-$room"/m*.json; do
    if cmp -s "$dump" "$WORK/plain-$room/$(basename "$dump")"; then same=$((same + 1)); else differ=$((differ + 1)); fi
  done
  echo "  dumps identical in both runs: $same, different: $differ"
  [ "$differ" -eq 0 ] && [ "$same" -eq "$MINUTES" ] || status=1
done
exit $status
