#!/usr/bin/env bash
# SIGKILL at random moments of a headless session that writes the balance continuously (a
# held finger fires every 24 frames). After each kill the store must open and hold exactly
# the last balance the game reported stored, or the one it was writing at that moment;
# never an older one, never a broken text.
#   kill_test.sh GAME ASSETS STORE_PROBE KILLS [full-disk]
# full-disk: the save folder is a small file system of its own with room for only a few
# pages beyond the store (its file and shared-memory index); needs permission to mount,
# and exits 77 (skipped) without it.
set -uo pipefail
GAME=$1
ASSETS=$2
PROBE=$3
KILLS=${4:-200}
MODE=${5:-}
WORK=$(mktemp -d)
DATA=$WORK/data
STORE=$DATA/fishgame.db
mkdir -p "$DATA"
trap 'mountpoint -q "$DATA" && umount -l "$DATA"; rm -rf "$WORK"' EXIT
SPARE_PAGES=10
if [[ $MODE == full-disk ]]; then
  if ! mount -t tmpfs -o size=1m tmpfs "$DATA" 2> /dev/null; then
    echo "skipped: no permission to mount a small file system for the full-disk kill test"
    exit 77
  fi
  "$PROBE" "$STORE" set 50000000 > /dev/null
  # The game's shared-memory index (8 pages) lives beside the file while it runs.
  dd if=/dev/zero of="$DATA/filler" bs=4096 2> /dev/null
  truncate -s "-$(((8 + SPARE_PAGES) * 4096))" "$DATA/filler"
fi
printf 'down 568 300\nframes 1000000000\n' > "$WORK/play.txt"

failures=0 withWrites=0 inFlight=0 writesSeen=0
baseline=none
for ((round = 1; round <= KILLS; round++)); do
  # Keep the player able to shoot: top up a spent balance between rounds (never mid-run).
  if [[ $baseline =~ ^[0-9]+$ ]] && ((baseline < 100000)) || [[ $baseline == none ]]; then
    baseline=$("$PROBE" "$STORE" set 50000000 | sed -n 's/^gold //p')
  fi
  FISH_LOG=debug SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
    "$GAME" --headless --room 1 --data-dir "$DATA" --assets "$ASSETS" --seed "$round" --script "$WORK/play.txt" \
    > /dev/null 2> "$WORK/log" &
  pid=$!
  # Anywhere from start-up to well into the session.
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.05 + (r % 1500) / 1000 }')"
  kill -KILL "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null

  got=$("$PROBE" "$STORE")
  # The last completed write, then every write begun after it (at most one is in flight).
  read -r last pending < <(awk -v base="$baseline" '
    / gold -?[0-9]+ stored$/  { last = $(NF - 1); pending = "" }
    / gold -?[0-9]+ writing$/ { pending = pending " " $(NF - 1) }
    END { if (last == "") last = base; print last, pending }' "$WORK/log")
  writes=$(grep -c ' gold -\?[0-9]* stored$' "$WORK/log")
  writesSeen=$((writesSeen + writes))
  ((writes > 0)) && withWrites=$((withWrites + 1))
  value=${got#gold }
  if [[ ! $got =~ ^gold\ -?[0-9]+$ ]]; then
    echo "round $round: store reads \"$got\", not a balance" >&2
    failures=$((failures + 1))
  elif [[ $value == "$last" ]]; then
    :
  elif [[ " $pending " == *" $value "* ]]; then
    inFlight=$((inFlight + 1))
  else
    echo "round $round: store holds $value; last stored $last, writing [$pending]" >&2
    failures=$((failures + 1))
  fi
  baseline=$value
done
[[ $MODE == full-disk ]] && echo "full disk: $SPARE_PAGES pages free beyond the store and its index"
echo "kills: $KILLS, with completed writes: $withWrites, balance writes seen: $writesSeen," \
  "stored value was the one in flight: $inFlight, failures: $failures"
((failures == 0))
