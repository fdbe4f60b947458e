#!/usr/bin/env bash
# Two runs with the same flags and a busy script (held fire, a freeze, a bomb, a called
# tide, windows) give byte-identical dumps: every random draw follows --seed. The runs are
# started a second apart, so a draw seeded from the clock would show.
set -euo pipefail
GAME=$1
ASSETS=$2
. "$3/lib/headless.sh"
scratch_work

FREEZE="1036 60"
CALL="1036 170"
BOMB="1036 280"
HELP="856 598"
STORE="65 560"
SCRIPT="wait 2\ndown 568 420\nwait 12\nmove 300 450\nwait 12\nup\n\
tap $FREEZE\ntap $CONFIRM\ndown 700 380\nwait 4\ndump @a.json\nup\n\
tap $BOMB\ntap $CONFIRM\nwait 1\ndump @b.json\ndown 500 300\nwait 15\nup\n\
tap $CALL\ntap $CONFIRM\nwait 3\ndump @c.json\n\
down 500 300\nwait 20\nup\ntap $HELP\nwait 1\ndump @d.json\nback\nwait 1\ntap $STORE\nwait 1\nback\n\
down 400 350\nwait 15\ndump @e.json\n"

for run in first second; do
  [ "$run" = first ] || sleep 1.1
  play "$run" "$SCRIPT" --data-dir "$WORK/data-$run" --seed 31337 --date 2024-03-01 --lang en --room 1
done

check "
import json
first = {p: open('$WORK/first.%s.json' % p).read() for p in 'abcde'}
second = {p: open('$WORK/second.%s.json' % p).read() for p in 'abcde'}
differ = [p for p in 'abcde' if first[p] != second[p]]
assert not differ, 'dumps %s differ between two runs with the same seed' % differ
a, b, c, d = (json.loads(first[p]) for p in 'abcd')
coins = [n for n in a['nodes'] + b['nodes'] if n.get('name') == 'coin']
assert coins, 'no coins were scattered: the run was not busy'
assert b['player']['diamonds'] < a['player']['diamonds'], 'the bomb was not bought'
assert c['game']['waveActive'], 'the called tide did not come'
assert d['stack'], 'the help window did not open'
print('ok: 5 identical dumps; %d coins, a tide, a window' % len(coins))
" "repeatable runs"
