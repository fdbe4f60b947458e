#!/usr/bin/env bash
# Sound: headless runs stay on the silent recorder unless --audio asks for the SDL_mixer
# backend, which then decodes and plays the room's music and the cannon's shots on the
# dummy device without a warning.
set -euo pipefail
GAME=$1
ASSETS=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ROOM=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[0]["roomId"])' "$(dirname "$0")/../../assets/tables/roommodel.json")
printf 'wait 2\ndown 700 450\nwait 1\nup\nwait 0.5\ndump %s/dump.json\n' "$WORK" > "$WORK/script.txt"

failed=0
for mode in silent sdl; do
  flags=()
  [ "$mode" = sdl ] && flags=(--audio)
  if ! SDL_AUDIODRIVER=dummy "$GAME" --headless "${flags[@]}" --assets "$ASSETS" --data-dir "$WORK/data-$mode" \
      --seed 5 --room "$ROOM" --script "$WORK/script.txt" > /dev/null 2> "$WORK/$mode.log"; then
    cat "$WORK/$mode.log" >&2; echo "FAIL: the $mode run failed" >&2; exit 1
  fi
  if ! grep -q "sound: $mode" "$WORK/$mode.log"; then
    echo "FAIL: the ${flags[*]:-plain} headless run did not use the $mode backend" >&2; failed=1
  fi
  if grep -E '^\[(W|E)\] (audio|sound)' "$WORK/$mode.log"; then
    echo "FAIL: the $mode backend warned" >&2; failed=1
  fi
  python3 - "$WORK/dump.json" "$mode" <<'PY' || failed=1
import json, sys
audio, mode = json.load(open(sys.argv[1]))["audio"], sys.argv[2]
problems = []
if audio["music"] != "playing" or not audio["track"].endswith("backgournd_music.mp3"):
    problems.append("music %s %s" % (audio["music"], audio["track"]))
if audio["effects"] < 1 or not any(e.endswith("shoot.mp3") for e in audio["lastEffects"]):
    problems.append("no shot sounded: %r" % audio["lastEffects"])
if problems:
    print("FAIL (%s): %s" % (mode, "; ".join(problems)), file=sys.stderr)
    sys.exit(1)
PY
done
exit "$failed"
