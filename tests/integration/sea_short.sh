#!/usr/bin/env bash
# The short version of tools/scenario/sea_check.sh: two minutes in the first room, held fire,
# a freeze, a bomb and a called formation every minute, watched frame by frame (no fish shows
# up partly in view, no caught fish outlives its death, ordinary fish are back within 5 s of
# the formation leaving) and played twice to identical dumps.
set -euo pipefail
GAME=$1
BUILD=$(cd "$(dirname "$GAME")" && pwd)
[ -x "$BUILD/fish-sea-check" ] || { echo "FAIL: no $BUILD/fish-sea-check" >&2; exit 1; }
OUT=$(CALL=1 bash "$3/../../tools/scenario/sea_check.sh" "$BUILD" 2 1 2>&1) || { echo "$OUT" >&2; echo "FAIL: the sea check failed" >&2; exit 1; }
echo "$OUT"
echo "$OUT" | grep -q "waves [1-9][0-9]*, measured [1-9]" || { echo "FAIL: no formation came and went" >&2; exit 1; }
echo "sea_short: passed"
