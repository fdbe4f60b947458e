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

# The sound switch through the real backend: tapped while the room's music plays, the music
# pauses and the shots that follow sound nothing (they still fire). Stored off at launch, the
# track never starts and no shot sounds either.
SWITCH="960 598"  # the fishing screen's sound check box, top right
printf 'wait 2\ndump %s/on.json\ntap %s\nwait 0.2\ndump %s/paused.json\ndown 700 450\nwait 1\nup\nwait 0.5\ndump %s/silent.json\n' \
  "$WORK" "$SWITCH" "$WORK" "$WORK" > "$WORK/switch.txt"
if ! SDL_AUDIODRIVER=dummy "$GAME" --headless --audio --assets "$ASSETS" --data-dir "$WORK/data-switch" \
    --seed 5 --room "$ROOM" --script "$WORK/switch.txt" > /dev/null 2> "$WORK/switch.log"; then
  cat "$WORK/switch.log" >&2; echo "FAIL: the sound switch run failed" >&2; exit 1
fi
python3 - "$WORK/data-switch/fishgame.db" <<'PY'
import sqlite3, sys
con = sqlite3.connect(sys.argv[1])
for key in ("CAN_PLAY_BACKGOUND_MUSIC", "CAN_PLAY_SOUNDEFFECT"):
    con.execute("INSERT OR REPLACE INTO kv(key, value) VALUES(?, 'false')", (key,))
con.commit()
PY
if ! SDL_AUDIODRIVER=dummy "$GAME" --headless --audio --assets "$ASSETS" --data-dir "$WORK/data-switch" \
    --seed 5 --room "$ROOM" --script "$WORK/script.txt" > /dev/null 2> "$WORK/off.log"; then
  cat "$WORK/off.log" >&2; echo "FAIL: the stored switches-off run failed" >&2; exit 1
fi
for log in switch off; do
  grep -q "sound: sdl" "$WORK/$log.log" || { echo "FAIL: the $log run did not use the sdl backend" >&2; failed=1; }
  if grep -E '^\[(W|E)\] (audio|sound)' "$WORK/$log.log"; then echo "FAIL: the $log run warned" >&2; failed=1; fi
done
python3 - "$WORK" <<'PY' || failed=1
import json, sys
work = sys.argv[1]
def d(name): return json.load(open("%s/%s.json" % (work, name)))
on, paused, silent, off = d("on"), d("paused"), d("silent"), d("dump")
def fired(dump):
    g = dump.get("game") or {}
    return g.get("bullets", 0) + g.get("nets", 0) > 0
problems = []
if on["audio"]["music"] != "playing":
    problems.append("music %s before the switch was tapped" % on["audio"]["music"])
if paused["audio"]["music"] != "paused":
    problems.append("music %s after the switch was tapped off" % paused["audio"]["music"])
if silent["audio"]["effects"] != paused["audio"]["effects"]:
    problems.append("shots sounded with the switch off: %r" % silent["audio"]["lastEffects"])
if off["audio"]["music"] == "playing" or off["audio"]["effects"] != 0:
    problems.append("stored off: music %s, %d effects" % (off["audio"]["music"], off["audio"]["effects"]))
if not fired(silent) or not fired(off):
    problems.append("the held finger fired nothing, so the silence proves nothing")
if problems:
    print("FAIL (sound switch): " + "; ".join(problems), file=sys.stderr)
    sys.exit(1)
PY
exit "$failed"
