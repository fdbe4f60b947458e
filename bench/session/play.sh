#!/usr/bin/env bash
# The worst realistic session, for --frame-stats and peak memory: room 4 with its rate of
# 100, the cannon at level 10, fire held with the finger sweeping the water, a bomb every
# 20 s and a tide called every 60 s (the first 5 s in). The save is given gold and diamonds
# enough for the whole session.
#
#   bench/session/play.sh GAME ASSETS OUT SECONDS [window|headless] [extra fishgame flags]
#
# Writes OUT/stats.json (the frame stats), OUT/log (standard error, with the summary line)
# and OUT/rss (peak resident set in kB, from /usr/bin/time's report). A window run needs
# $DISPLAY; pin it with taskset around this script. DUMPS=1 adds a state dump every 20 s
# (OUT/dump-SECONDS.json: two builds that should play alike must write the same bytes);
# NO_STATS=1 leaves --frame-stats out (for builds from before it).
set -euo pipefail
GAME=$1
ASSETS=$2
OUT=$3
SECONDS_TO_PLAY=$4
MODE=${5:-window}
shift $(($# < 5 ? $# : 5))
HERE=$(cd "$(dirname "$0")" && pwd)
for tool in /usr/bin/time pgrep; do
  command -v "$tool" > /dev/null || { echo "play.sh needs $tool (Debian packages time and procps)" >&2; exit 2; }
done
LIB="$HERE/../../tests/integration/lib"
mkdir -p "$OUT"
rm -rf "$OUT/data"

printf 'frames 2\n' > "$OUT/prepare.script"
"$GAME" --headless --assets "$ASSETS" --data-dir "$OUT/data" --script "$OUT/prepare.script" 2> /dev/null
ASSETS="$ASSETS" PYTHONPATH="$LIB" python3 - "$OUT/data/fishgame.db" <<'PY'
import sys
from dumps import store_write
store_write(sys.argv[1], "PLAYER_GOLD_KEY", str(2_000_000_000 + 1024))
store_write(sys.argv[1], "PLAYER_DIAMOND_KEY", str(10_000_000 + 1024))
PY

python3 - "$SECONDS_TO_PLAY" "${DUMPS:-0}" "$OUT" > "$OUT/session.script" <<'PY'
import sys
seconds, dumps, out = int(sys.argv[1]), sys.argv[2] == "1", sys.argv[3]
LEVEL_UP, BOMB, CALL, CONFIRM = "673 25", "1036 280", "1036 170", "648 202.5"
# The finger sweeps the water between these points, a second at each.
route = ["300 420", "568 480", "836 420", "700 300", "436 300"]
print("wait 1")
for _ in range(9):
    print("tap", LEVEL_UP)
print("down", route[0])
for t in range(1, seconds):
    if t % 60 == 5 or t % 20 == 0:
        print("up")
        print("tap", CALL if t % 60 == 5 else BOMB)
        print("frames 2")
        print("tap", CONFIRM)
        print("down", route[t % len(route)])
    else:
        print("move", route[t % len(route)])
    print("wait 1")
    if dumps and t % 20 == 19:
        print("dump %s/dump-%03d.json" % (out, t + 1))
print("up")
PY

FLAGS=(--assets "$ASSETS" --data-dir "$OUT/data" --seed 20240611 --date 2024-03-01 --lang en --room 4
       --script "$OUT/session.script")
[ "${NO_STATS:-0}" = 1 ] || FLAGS+=(--frame-stats "$OUT/stats.json")
[ "$MODE" = headless ] && FLAGS+=(--headless)
/usr/bin/time -f '%M' -o "$OUT/rss" "$GAME" "${FLAGS[@]}" "$@" > /dev/null 2> "$OUT/log" &
TIMER=$!
# The largest anonymous (heap, textures a software GL driver keeps) and file-backed
# (libraries) parts of the resident set, sampled twice a second. The game is found once
# and read with the shell's own builtins: a pgrep and two awks every half second took
# about 3 % of the two cores the game runs on, and showed in its slowest frames.
anon=0 file=0
game=
while kill -0 "$TIMER" 2> /dev/null; do
  [ -n "$game" ] || game=$(pgrep -P "$TIMER" | head -n 1 || true)
  if [ -n "$game" ] && [ -r "/proc/$game/status" ]; then
    while read -r key value _; do
      case $key in
        RssAnon:) [ "$value" -gt "$anon" ] && anon=$value ;;
        RssFile:) [ "$value" -gt "$file" ] && file=$value ;;
      esac
    done < "/proc/$game/status" 2> /dev/null || true
  fi
  sleep 0.5
done
wait "$TIMER"
grep 'frame stats' "$OUT/log" || true
echo "peak RSS: $(( $(tail -n 1 "$OUT/rss") / 1024 )) MB (largest anonymous part $((anon / 1024)) MB, file-backed $((file / 1024)) MB)" | tee "$OUT/memory"
