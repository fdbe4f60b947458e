#!/usr/bin/env bash
# fishgame-balance (built beside the game) on the shipped tables, kept small: every room and cannon level gets an
# analytic, a Monte-Carlo and a game figure with an interval around it; the same seed in
# CSV gives the same rows and figures; bad flags are refused with the usage.
set -euo pipefail
BALANCE=$(dirname "$1")/fishgame-balance
ASSETS=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

ARGS=(--assets "$ASSETS" --shots 10000 --game-shots 20 --water 40 --seed 4)
"$BALANCE" "${ARGS[@]}" --json > "$WORK/a.json" 2> "$WORK/a.err" || { cat "$WORK/a.err" >&2; exit 1; }
"$BALANCE" "${ARGS[@]}" --csv > "$WORK/a.csv" 2> /dev/null

PYTHONPATH="$(dirname "$0")/lib" python3 - "$WORK" "$ASSETS" <<'PY'
import csv, json, sys
from dumps import table_read
work, assets = sys.argv[1], sys.argv[2]

def table(name):
    return table_read("%s/configs/datas/%s.frefile" % (assets, name))

rooms = sorted(r["roomId"] for r in table("roommodel"))
levels = sorted(c["id"] for c in table("betterymodel"))
report = json.load(open(work + "/a.json"))
rows = report["rows"]
keys = {(r["room"], r["level"], r["method"]) for r in rows}
want = {(room, level, m) for room in rooms for level in levels for m in ("analytic", "montecarlo", "game")}
assert keys == want and len(rows) == len(want), sorted(want ^ keys)
for r in rows:
    assert set(r) == {"room", "level", "method", "return", "ciLow", "ciHigh", "shots"}, r
    assert r["ciLow"] <= r["return"] <= r["ciHigh"], r
    assert r["shots"] == {"analytic": 0, "montecarlo": 10000, "game": 20}[r["method"]], r
    if r["method"] == "analytic":
        assert 0.90 <= r["return"] <= 0.98 and r["ciLow"] == r["ciHigh"], r
# Pooled over the ten levels each room has 100000 Monte-Carlo shots: tight enough for the
# band. Pooling is over gold: each level's figure weighs by what it spent, its level.
pooled = {(r["room"], r["method"]): r for r in report["pooled"]}
assert set(pooled) == {(room, m) for room in rooms for m in ("montecarlo", "game")}, sorted(pooled)
for room in rooms:
    mc = pooled[(room, "montecarlo")]
    assert mc["level"] == 0 and mc["shots"] == 10000 * len(levels), mc
    assert 0.90 <= mc["return"] <= 0.98 and mc["ciHigh"] - mc["ciLow"] < 0.08, mc
    per_level = [(r["level"], r["return"]) for r in rows if r["room"] == room and r["method"] == "montecarlo"]
    weighted = sum(l * v for l, v in per_level) / sum(l for l, _ in per_level)
    assert abs(mc["return"] - weighted) < 1e-6, (mc, per_level)
    game = pooled[(room, "game")]
    assert game["shots"] == 20 * len(levels) and game["ciLow"] <= game["return"] <= game["ciHigh"], game
assert report["throughput"]["montecarloShotsPerSecond"] > 0 and report["throughput"]["gameSecondsPerMinute"] > 0

# Only the throughput is measured time; under the same seed every figure repeats.
lines = list(csv.DictReader(open(work + "/a.csv")))
assert len(lines) == len(rows)
for line, r in zip(lines, rows):
    assert (int(line["room"]), int(line["level"]), line["method"]) == (r["room"], r["level"], r["method"])
    for key in ("return", "ciLow", "ciHigh"):
        assert abs(float(line[key]) - r[key]) < 1e-6, (key, line, r)
    assert int(line["shots"]) == r["shots"], (line, r)
PY

for bad in "--shots 0" "--shots x" "--seed -1" "--frobnicate" "--plot"; do
  if "$BALANCE" $bad > "$WORK/bad.out" 2> "$WORK/bad.err"; then
    echo "balance $bad was accepted" >&2; exit 1
  fi
  grep -q "usage: fishgame-balance" "$WORK/bad.err" || { echo "no usage for balance $bad" >&2; exit 1; }
done
echo "balance report ok"
