#!/usr/bin/env bash
# The frame size picks the design resolution and the asset search paths.
set -euo pipefail
GAME=$1
ASSETS=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

WIDE='["images","images/lobby","images/common","images/icon","images/cannon","configs"]'
MIDDLE='["images","images/lobby","images/common","images/icon","images/cannon"]'
NARROW='["images","images/common","images/lobby","images/icon","images/cannon"]'

# frame      design   visible  search paths
CASES=(
  "1280x800  1136x640 1024x640 $WIDE"
  "800x480   1136x640 1067x640 $WIDE"
  "1136x640  1136x640 1136x640 $WIDE"
  "960x640   960x640  960x640  $MIDDLE"
  "1024x768  960x720  960x720  $NARROW"
  "2048x1536 960x720  960x720  $NARROW"
)

CHECK='
import json, sys
design, visible, paths = sys.argv[1:]
d = json.load(sys.stdin)
got = ("%dx%d" % (d["design"]["width"], d["design"]["height"]),
       "%dx%d" % (d["visible"]["width"], d["visible"]["height"]),
       d["design"]["searchPaths"])
want = (design, visible, json.loads(paths))
if got != want:
    sys.exit("saw %s, wanted %s" % (got, want))
'

printf 'frames 1\ndump -\n' > "$WORK/script"
passed=0
failed=0
for row in "${CASES[@]}"; do
  read -r size design visible paths <<< "$row"
  if ! "$GAME" --headless --size "$size" --assets "$ASSETS" --data-dir "$WORK/data-$size" \
      --script "$WORK/script" > "$WORK/dump" 2> "$WORK/log"; then
    cat "$WORK/log" >&2
    echo "FAIL $size: the run failed" >&2
    failed=$((failed + 1))
  elif python3 -c "$CHECK" "$design" "$visible" "$paths" < "$WORK/dump"; then
    passed=$((passed + 1))
  else
    echo "FAIL $size" >&2
    failed=$((failed + 1))
  fi
done
echo "design_resolution: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
