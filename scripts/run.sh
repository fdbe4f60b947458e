#!/usr/bin/env bash
# Runs the built game in a window. Without a display (or when the window cannot open) it
# says so and plays a headless demo instead: ten seconds of the first room with a finger
# held on the water, a short summary and a screenshot.
set -euo pipefail
BUILD=${1:-build}
GAME="$BUILD/fishgame"
if [ ! -x "$GAME" ]; then
  echo "run: $GAME is not built; try: make run" >&2
  exit 1
fi

status=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$GAME" || status=$?
  # 3: the window could not be created; anything else is the game's own answer.
  [ "$status" -ne 3 ] && exit "$status"
  echo "run: the game window cannot be opened here; playing a headless demo instead"
else
  echo "run: no display (\$DISPLAY and \$WAYLAND_DISPLAY are unset); playing a headless demo instead"
fi

OUT=${FISHGAME_DEMO_DIR:-$(mktemp -d)}
mkdir -p "$OUT"
SHOT="$OUT/fishgame-demo.png"
DUMP="$OUT/fishgame-demo.json"
SCRIPT="$OUT/demo.txt"
LOG="$OUT/demo.log"
# Ten seconds of game time: a finger held on the water keeps the cannon firing, then let go
# so the last nets and coins land.
cat > "$SCRIPT" <<SCRIPT
wait 1
down 420 380
wait 1
move 700 400
wait 5
up
wait 3
screenshot $SHOT
dump $DUMP
SCRIPT

ROOM=()
# The fishing screen's flag; until it exists the demo shows the start screen.
"$GAME" --help | grep -q -- '--room' && ROOM=(--room 1)
"$GAME" --headless --seed 7 --data-dir "$OUT/data" "${ROOM[@]}" --script "$SCRIPT" 2> "$LOG" || status=$?
grep -E '^\[(W|E)\]| fishgame: ' "$LOG" || true
if [ ! -s "$DUMP" ]; then
  echo "run: the demo wrote no state dump (exit $status); its log: $LOG" >&2
  exit 1
fi
if command -v jq > /dev/null; then
  jq -r '"run: demo on the \(.scene) for ten seconds of game time: "
    + (if .game == null then "no fishing screen yet"
       else "\(.game.fish) fish on screen, " + (if .game.shots then "\(.game.shots) shots, " else "\(.game.bullets) bullets in flight, " end)
            + "\(.game.catches // ([.player.catches[]?] | add // 0)) catches" end)
    + "; gold \(.player.goldShown), diamonds \(.player.diamondsShown)."' "$DUMP"
else
  echo "run: demo finished; its state dump is $DUMP"
fi
echo "run: screenshot $SHOT"
exit "$status"
