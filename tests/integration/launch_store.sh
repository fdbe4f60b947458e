#!/usr/bin/env bash
# A fresh launch stores the starting balances; later launches read back exactly what was
# stored; a damaged store file is set aside and the run goes on with a fresh one.
set -euo pipefail
GAME=$1
ASSETS=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
DATA=$WORK/data

fail() { echo "FAIL: $*" >&2; exit 1; }

run() {  # run NAME: 120 frames on $DATA, dump into $WORK/NAME.json, stderr into $WORK/NAME.log
  printf 'frames 120\ndump %s\n' "$WORK/$1.json" > "$WORK/$1.script"
  "$GAME" --headless --assets "$ASSETS" --data-dir "$DATA" --script "$WORK/$1.script" 2> "$WORK/$1.log" \
    || { cat "$WORK/$1.log" >&2; fail "$1: exit code $?"; }
}

# check DUMP GOLD GOLD_SHOWN DIAMONDS DIAMONDS_SHOWN
check() {
  python3 - "$@" <<'PY' || fail "dump $1"
import json, sys
path, gold, gold_shown, dia, dia_shown = sys.argv[1:]
d = json.load(open(path))
want = {"frame": 120, "scene": "LoginScene"}
got = {k: d[k] for k in want}
assert got == want, got
p = d["player"]
assert (p["gold"], p["goldShown"], p["diamonds"], p["diamondsShown"]) == (int(gold), gold_shown, int(dia), dia_shown), p
assert p["catches"] == {str(k): 0 for k in range(1015, 1021)}, p["catches"]
assert d["host"]["ads"] == [], d["host"]
assert d["nodes"][0]["type"] == "LoginScene", d["nodes"][0]
PY
}

# The store's rows as "key=value" lines, read with SQLite itself.
rows() {
  python3 - "$DATA/fishgame.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for key, value in sorted(db.execute("SELECT key, value FROM kv")):
    print(f"{key}={value}")
PY
}

# 1. An empty data folder: the starting balances, written at once.
run first
check "$WORK/first.json" 4024 3000 1034 10
[ -f "$DATA/fishgame.db" ] || fail "no store file in $DATA"
rows > "$WORK/first.rows"
for key in PLAYER_GOLD_KEY PLAYER_DIAMOND_KEY PLAYER_RANK_LIST_KEY; do
  grep -q "^$key=" "$WORK/first.rows" || fail "$key not stored"
done
grep -q '=4024$' "$WORK/first.rows" && fail "gold stored in plain text"

# 2. The same folder again: the same dump and not one stored byte changed.
run second
check "$WORK/second.json" 4024 3000 1034 10
rows > "$WORK/second.rows"
cmp -s "$WORK/first.rows" "$WORK/second.rows" || fail "the second run changed the store"

# 3. Swap the two scrambled balances behind the game's back: it must show what is stored,
#    not fresh defaults.
python3 - "$DATA/fishgame.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
v = dict(db.execute("SELECT key, value FROM kv"))
db.execute("UPDATE kv SET value=? WHERE key='PLAYER_GOLD_KEY'", (v["PLAYER_DIAMOND_KEY"],))
db.execute("UPDATE kv SET value=? WHERE key='PLAYER_DIAMOND_KEY'", (v["PLAYER_GOLD_KEY"],))
db.commit()
PY
run swapped
check "$WORK/swapped.json" 1034 10 4024 3000

# 4. A damaged store file: set aside (bytes kept), logged, and a fresh store takes over.
rm -f "$DATA"/fishgame.db*
printf 'this is not a database, just forty-odd bytes of junk' > "$DATA/fishgame.db"
run damaged
check "$WORK/damaged.json" 4024 3000 1034 10
aside=$(ls "$DATA"/fishgame.db.corrupt-* 2>/dev/null | grep -v -- '-wal$\|-shm$' | head -n 1)
[ -n "$aside" ] || fail "the damaged store was not kept aside"
grep -q 'forty-odd bytes of junk' "$aside" || fail "the damaged store's bytes were not kept"
grep -q 'damaged' "$WORK/damaged.log" || { cat "$WORK/damaged.log" >&2; fail "no log line about the damaged store"; }
rows > "$WORK/fresh.rows"
grep -q '^PLAYER_GOLD_KEY=' "$WORK/fresh.rows" || fail "the fresh store holds no gold"

echo "launch_store: 1 passed, 0 failed"
