#!/usr/bin/env bash
# What the program writes and the files it is pointed at: a dump writes through devices,
# FIFOs and links and replaces only regular files; every failed write exits non-zero and
# leaves no empty or cut file; sizes, scripts and balance flags that cannot work are refused.
set -uo pipefail
GAME=$1
ASSETS=$2
BALANCE=$(dirname "$GAME")/fishgame-balance
WORK=$(mktemp -d)
trap 'mountpoint -q "$WORK/small" && umount -l "$WORK/small"; rm -rf "$WORK"' EXIT
H=(--headless --assets "$ASSETS" --data-dir "$WORK/data")

passed=0
failed=0
ok() { passed=$((passed + 1)); }
bad() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }
dump_to() { "$GAME" "${H[@]}" --script <(printf 'frames 1\ndump %s\n' "$1") 2> "$WORK/err"; }
is_json() { python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$1" 2> /dev/null; }

# A device is written through, never replaced (our own null device, so a fault cannot
# turn the system's into a file).
if mknod "$WORK/null" c 1 3 2> /dev/null; then
  if dump_to "$WORK/null" && [ -c "$WORK/null" ]; then ok; else bad "dump to a device replaced it"; fi
else
  echo "skipped: no permission to make a device node for the dump test"
fi

mkfifo "$WORK/fifo"
cat "$WORK/fifo" > "$WORK/from_fifo" &
reader=$!
if dump_to "$WORK/fifo" && wait "$reader" && [ -p "$WORK/fifo" ] && is_json "$WORK/from_fifo"; then
  ok
else
  bad "dump to a FIFO"
fi

echo old > "$WORK/real.json"
ln -s real.json "$WORK/link.json"
if dump_to "$WORK/link.json" && [ -L "$WORK/link.json" ] && is_json "$WORK/real.json"; then
  ok
else
  bad "dump through a link"
fi

# Failed writes exit non-zero with a line that says so.
dump_to - > /dev/full
[ $? -eq 1 ] && grep -q "standard output" "$WORK/err" && ok || bad "dump - to a full device exited 0"
"$GAME" --help > /dev/full 2> /dev/null
[ $? -ne 0 ] && ok || bad "--help to a full device exited 0"
"$BALANCE" --assets "$ASSETS" --shots 1 --game-shots 1 --water 20 > /dev/full 2> "$WORK/err"
[ $? -eq 1 ] && grep -q "standard output" "$WORK/err" && ok || bad "balance to a full device exited 0"

mkdir -p "$WORK/small"
if mount -t tmpfs -o size=64k tmpfs "$WORK/small" 2> /dev/null; then
  dd if=/dev/zero of="$WORK/small/filler" bs=4096 2> /dev/null
  "$GAME" "${H[@]}" --frames 2 --screenshot "$WORK/small/shot.png" 2> "$WORK/err"
  code=$?
  if [ "$code" -eq 1 ] && [ -z "$(ls "$WORK/small" | grep -v filler)" ]; then
    ok
  else
    bad "a screenshot on a full disk: exit $code, left $(ls "$WORK/small")"
  fi
  "$BALANCE" --assets "$ASSETS" --shots 1 --game-shots 1 --water 20 --plot "$WORK/small/plot.png" > /dev/null 2> "$WORK/err"
  code=$?
  if [ "$code" -eq 1 ] && [ -z "$(ls "$WORK/small" | grep -v filler)" ]; then
    ok
  else
    bad "a balance chart on a full disk: exit $code, left $(ls "$WORK/small")"
  fi
else
  echo "skipped: no permission to mount a small file system for the full-disk screenshot and chart"
fi

# Frame sizes: the largest the renderer draws works; past it the flag refuses.
"$GAME" "${H[@]}" --frames 1 --size 10000x10000 --screenshot "$WORK/huge.png" 2> "$WORK/err"
[ $? -eq 2 ] && grep -q -- "--size" "$WORK/err" && ok || bad "--size 10000x10000 was not refused"
if "$GAME" "${H[@]}" --frames 1 --size 1000x4096 --screenshot "$WORK/tall.png" 2> "$WORK/err" &&
    python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert struct.unpack(">II", d[16:24]) == (1000, 4096)' \
      "$WORK/tall.png"; then
  ok
else
  bad "a 1000x4096 screenshot"; tail -3 "$WORK/err" >&2
fi

# Scripts: a folder is refused, a byte-order mark is no command, junk is shown escaped.
mkdir "$WORK/folder"
"$GAME" "${H[@]}" --script "$WORK/folder" 2> "$WORK/err"
[ $? -eq 2 ] && grep -q "folder" "$WORK/err" && ok || bad "--script FOLDER ran"
printf '\xef\xbb\xbfframes 1\nexpect frame == 1\n' > "$WORK/bom.txt"
"$GAME" "${H[@]}" --script "$WORK/bom.txt" 2> "$WORK/err" && ok || bad "a script with a byte-order mark"
printf 'frames 1\n\x1b]0;pwned\x07\xff\xfe\n' > "$WORK/junk.txt"
"$GAME" "${H[@]}" --script "$WORK/junk.txt" 2> "$WORK/err"
code=$?
if [ "$code" -eq 2 ] && grep -q 'line 2: unknown command "\\x1B' "$WORK/err" && ! grep -q $'\x1b' "$WORK/err" &&
    ! grep -q $'\xff' "$WORK/err"; then
  ok
else
  bad "junk in a script: exit $code"; cat -v "$WORK/err" >&2
fi

# Balance counts that overflow or would run for ever are refused with the usage.
for flag in "--water 9000000000000000000" "--shots 99999999999" "--game-shots 99999999999"; do
  "$BALANCE" $flag > /dev/null 2> "$WORK/err"
  [ $? -eq 2 ] && grep -q "at most" "$WORK/err" && ok || bad "balance $flag was accepted"
done

echo "host_outputs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
