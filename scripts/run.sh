#!/usr/bin/env bash
# Runs the built game. Only headless runs exist so far: 600 frames (10 s of game time),
# then the warnings, if any, and the game's one-line summary.
set -euo pipefail
BUILD=${1:-build}
GAME="$BUILD/fishgame"
if [ ! -x "$GAME" ]; then
  echo "run: $GAME is not built; try: make run" >&2
  exit 1
fi
LOG=$(mktemp)
trap 'rm -f "$LOG"' EXIT
echo "run: $GAME --headless --frames 600 (no window yet)"
status=0
"$GAME" --headless --frames 600 2> "$LOG" || status=$?
grep -E '^\[(W|E)\]| fishgame: ' "$LOG" || cat "$LOG"
exit "$status"
