#!/usr/bin/env bash
# The command line and the automation script: bad input is named and exits 2, failed
# expects exit 1 and say what they saw, dumps on standard output are pure JSON.
set -euo pipefail
GAME=$1
ASSETS=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
DATA=$WORK/data

passed=0
failed=0
bad() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }

# expect_exit CODE PATTERN ARGS...: exit code CODE and PATTERN on standard error.
expect_exit() {
  local code=$1 pattern=$2
  shift 2
  local got=0
  "$GAME" "$@" > "$WORK/out" 2> "$WORK/err" || got=$?
  if [ "$got" -ne "$code" ]; then
    bad "$* -> exit $got, wanted $code"; cat "$WORK/err" >&2
  elif ! grep -q -- "$pattern" "$WORK/err"; then
    bad "$* -> stderr lacks \"$pattern\""; cat "$WORK/err" >&2
  else
    passed=$((passed + 1))
  fi
}

script() { printf '%b' "$1" > "$WORK/script.txt"; echo "$WORK/script.txt"; }

H=(--headless --assets "$ASSETS" --data-dir "$DATA")

# Flags and their values.
expect_exit 2 "--bogus" --headless --bogus
expect_exit 2 "--frames" --headless --frames ten
expect_exit 2 "--frames" --headless --frames
expect_exit 2 "--size" --headless --size 1280 --frames 1
expect_exit 2 "--size" --headless --size 0x640 --frames 1
expect_exit 2 "--seed" --headless --seed -3 --frames 1
expect_exit 2 "--lang" --headless --lang fr --frames 1
expect_exit 2 "--date" --headless --date 2024-02-30 --frames 1
expect_exit 2 "--record" --headless --record "$WORK/session.txt" --frames 1
expect_exit 2 "--assets" --headless --assets "$WORK/nowhere" --frames 1
expect_exit 2 "--frames N or --script" "${H[@]}"
expect_exit 2 "cannot read the script" "${H[@]}" --script "$WORK/missing.txt"

# Script lines that do not parse, with their line numbers; nothing runs.
expect_exit 2 "line 3: unknown command \"jump\"" "${H[@]}" --script "$(script '# comment\n\njump 1 2\n')"
expect_exit 2 "line 1: .*not a number of frames" "${H[@]}" --script "$(script 'frames -1\n')"
expect_exit 2 "line 2: up without a finger down" "${H[@]}" --script "$(script 'tap 1 2\nup\n')"
expect_exit 2 "line 1: .*not a point" "${H[@]}" --script "$(script 'down 1 x\n')"
expect_exit 2 "line 1: .*not one of" "${H[@]}" --script "$(script 'expect frame =~ 3\n')"
expect_exit 2 "line 1: a quote is not closed" "${H[@]}" --script "$(script 'expect scene == "Login\n')"
expect_exit 2 "line 2: \"back\" takes nothing" "${H[@]}" --script "$(script 'frames 1\nback now\n')"
[ -e "$DATA/fishgame.db" ] && bad "a script that does not parse still ran the game"

# Expects: numbers, words, texts that hold numbers, array lengths; a failure says what it saw.
GOOD='frames 3\nwait 0.5\ntap 100 100\nback\n'
GOOD+='expect frame == 36\nexpect scene == LoginScene\nexpect player.goldShown == 3000\n'
GOOD+='expect player.gold >= 4024\nexpect player.diamonds < 1035\nexpect player.catches.1018 == 0\n'
GOOD+='expect design.searchPaths.length == 6\nexpect design.searchPaths.5 == configs\n'
GOOD+='expect host.ads.length == 0\nexpect scene != GameScene\n'
GOOD+='expect scene == "LoginScene" # quoted\nexpect scene != "Login # Scene"\n'
expect_exit 0 "scene LoginScene" "${H[@]}" --script "$(script "$GOOD")"
expect_exit 1 "line 2: expect player.goldShown == 3001 failed: saw \"3000\"" "${H[@]}" \
  --script "$(script 'frames 1\nexpect player.goldShown == 3001\nexpect frame == 1\n')"
expect_exit 1 "failed: saw nothing at player.silver" "${H[@]}" --script "$(script 'expect player.silver == 1\n')"

# A dump on standard output is exactly one JSON object; the log stays on standard error.
if "$GAME" "${H[@]}" --script "$(script 'frames 2\ndump -\n')" > "$WORK/out" 2> "$WORK/err" &&
    python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["frame"] == 2, d' "$WORK/out"; then
  passed=$((passed + 1))
else
  bad "dump - is not pure JSON"; head -c 600 "$WORK/out" >&2
fi

# --help and --version answer on standard output.
if "$GAME" --help | grep -q -- "--data-dir" && "$GAME" --version | grep -q '^fishgame [0-9]'; then
  passed=$((passed + 1))
else
  bad "--help / --version"
fi

echo "host_flags: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
