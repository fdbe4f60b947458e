#!/usr/bin/env bash
# --frame-stats: one record per frame with every phase, headless and in a real window (where
# drawing and presenting take time and the loop waits for its pacing), the summary line on
# standard error, and a file that cannot be written named with exit code 1.
set -euo pipefail
GAME=$1
ASSETS=$2
. "$(dirname "$0")/lib/xvfb.sh"
xvfb_scratch

check() {  # check STATS FRAMES WINDOW
  python3 - "$@" <<'PY' || exit 1
import json, sys
path, frames, window = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "window"
records = json.load(open(path))
keys = ["frame", "total", "input", "timers", "actions", "contacts", "draw", "present", "wait"]
problems = []
if len(records) != frames:
    problems.append("%d records for %d frames" % (len(records), frames))
if [r["frame"] for r in records] != list(range(len(records))):
    problems.append("frame numbers are not 0, 1, 2, ...")
for r in records:
    if sorted(r) != sorted(keys) or any(r[k] < 0 for k in keys):
        problems.append("bad record %r" % r)
        break
    phases = sum(r[k] for k in keys[2:8])
    if phases > r["total"] + 0.05:
        problems.append("phases add up to more than the frame's work: %r" % r)
        break
drawn = sum(r["draw"] + r["present"] for r in records)
waited = sum(r["wait"] for r in records)
if window and (drawn <= 0 or waited <= 0):
    problems.append("a window run that neither draws (%g) nor waits (%g)" % (drawn, waited))
if not window and (drawn != 0 or waited != 0):
    problems.append("a headless run that draws (%g) or waits (%g)" % (drawn, waited))
if problems:
    sys.exit("FAIL: %s: %s" % (path, "; ".join(problems)))
PY
}

printf 'wait 1\ndown 600 400\nwait 1\nup\n' > "$WORK/script.txt"
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/data" --seed 3 --room 1 --script "$WORK/script.txt" \
  --frame-stats "$WORK/headless.json" > /dev/null 2> "$WORK/headless.log" || { cat "$WORK/headless.log" >&2; exit 1; }
grep -q "frame stats: 122 frames, mean .* fps, frame work median .* ms, p99 .* ms, max .* ms" "$WORK/headless.log" \
  || { echo "FAIL: no summary line" >&2; cat "$WORK/headless.log" >&2; exit 1; }
check "$WORK/headless.json" 122 headless

code=0
"$GAME" --headless --assets "$ASSETS" --data-dir "$WORK/data" --frames 5 --frame-stats "$WORK/no/such/dir/x.json" \
  > /dev/null 2> "$WORK/bad.log" || code=$?
if [ "$code" -ne 1 ] || ! grep -q "cannot write the frame stats to $WORK/no/such/dir/x.json" "$WORK/bad.log"; then
  echo "FAIL: an unwritable stats file gave exit $code" >&2; cat "$WORK/bad.log" >&2; exit 1
fi

if command -v Xvfb > /dev/null; then
  start_xvfb 191 240 "$WORK"
  # A real window loads the system's video drivers (and D-Bus), which keep allocations we
  # cannot free: a sanitizer build checks leaks in the headless runs above only.
  DISPLAY=":$DISPLAY_NUMBER" SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$GAME" --assets "$ASSETS" --data-dir "$WORK/data" --seed 3 \
    --room 1 --frames 90 --frame-stats "$WORK/window.json" > /dev/null 2> "$WORK/window.log" \
    || { cat "$WORK/window.log" >&2; exit 1; }
  check "$WORK/window.json" 90 window
  grep -q "pacing: " "$WORK/window.log" || { echo "FAIL: the window did not say how it paces" >&2; exit 1; }
else
  echo "no Xvfb: the window part is skipped"
fi
echo "ok: frame stats headless and in a window"
