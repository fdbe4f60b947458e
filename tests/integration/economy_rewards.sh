#!/usr/bin/env bash
# Online rewards over real time, headless on a fixed --date, read from the dump and the
# store: step 0 is claimable at its `min` seconds after launch and not one second earlier;
# claiming credits its gold, marks it and restarts the count for step 1; a restart on the
# same day keeps the claim, a launch on a later day starts all five steps over.
set -euo pipefail
GAME=$1
ASSETS=$2
SRC=${3:-$(dirname "$0")}
. "$(dirname "$0")/lib/headless.sh"
scratch_work
export SRC

DAY=2026-03-01
NEXT_DAY=2026-03-02

run() {  # run NAME DATA DATE SCRIPT: data folder DATA is kept between runs that share it
  play "$1" "$4" --seed 5 --lang en --data-dir "$WORK/$2.data" --date "$3"
}

centre_where() {  # centre_where DUMP PYTHON_FILTER: the world centre of the first node n matching, "X Y"
  python3 -c "
import json, sys
nodes = [n for n in json.load(open('$1'))['nodes'] if $2]
if not nodes: sys.exit('nothing matches in $1')
b = nodes[0]['box']; print((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)"
}

CHECK_PRELUDE="
steps = json.load(open(os.path.join(os.environ['SRC'], '..', '..', 'assets', 'tables', 'onlinemodel.json')))
def window(dump):  # the rewards window's nodes, in draw order
    nodes = dump['nodes']
    first = [i for i, n in enumerate(nodes) if n['type'] == 'OnlineRewardsLayer']
    assert first, 'no rewards window'
    return nodes[first[0]:]
def labels(dump): return [n['text'] for n in window(dump) if n['type'] == 'Label' and n['tag'] == 102]
def caption(dump): return [n['text'] for n in window(dump) if n.get('text', '').startswith(text('online_time_remain'))]
def marks(dump): return sum(1 for n in window(dump) if n.get('picture') == 'online_get_result.png')
def claims(dump): return [n for n in window(dump) if n['name'] == 'Title Button' and n.get('picture') == 'btn_often_gre_normal.png']
def stored(name):  # the rewards value of data folder NAME, unscrambled
    return store_read(f'{W}/{name}.data/fishgame.db', 'ONLINE_REWARDS_KEY')
def clock(seconds): return '%s:%02d:%02d' % (text('online_time_remain'), seconds // 60, seconds % 60)"

MIN0=$(python3 -c "import json; print(json.load(open('$SRC/../../assets/tables/onlinemodel.json'))[0]['min'])")
run probe probe "$DAY" "frames 5\ntap $START\nframes 3\ndump @lobby.json\n"
REWARDS=$(centre_where "$WORK/probe.lobby.json" "n['name'] == 'onlineRewards'")

# The logic starts counting with the start screen; reaching the lobby takes 10 frames and
# opening the window 2 more, so "wait S" opens it about S + 0.2 s after launch, between two
# of the logic's one-second ticks.
open_at() { echo "frames 5\ntap $START\nframes 3\nwait $(python3 -c "print($1 - 0.2)")\ntap $REWARDS\nframes 1\n"; }

# 1. One second short of step 0's time: nothing claimable, one second left on the clock.
run early early "$DAY" "$(open_at "$MIN0 - 0.7")dump @open.json\n"
check "
o = d('early.open')
assert o['stack'] == [{'kind': 0, 'window': 'OnlineRewardsLayer'}], o['stack']
assert claims(o) == [] and marks(o) == 0, claims(o)
assert caption(o) == [clock(1)], caption(o)
assert labels(o) == ['0:1'] + [grouped(s['gold']) for s in steps[1:]], labels(o)
" "one second early"

# 2. At step 0's time: its claim button; claiming it credits the gold and restarts the count.
run ready day "$DAY" "$(open_at "$MIN0 + 0.3")dump @open.json\n"
CLAIM=$(centre_where "$WORK/ready.open.json" "n.get('picture') == 'btn_often_gre_normal.png'")
rm -rf "$WORK/day.data"
run claim day "$DAY" "$(open_at "$MIN0 + 0.3")dump @open.json\ntap $CLAIM\nframes 1\ndump @claimed.json\nwait 1\ndump @tick.json\n"
check "
o, c = d('claim.open'), d('claim.claimed')
buttons = claims(o)
assert len(buttons) == 1 and buttons[0]['enabled'] and buttons[0]['text'] == text('get_title'), buttons
# The first waiting step carries the clock, which has run out with step 0's time.
assert labels(o) == [text('get_gold'), '0:0'] + [grouped(s['gold']) for s in steps[2:]], labels(o)
gold = steps[0]['gold']
assert c['player']['gold'] == o['player']['gold'] + gold, (c['player'], o['player'])
assert [x['message'] for x in c['dialogs']] == ['%s %d %s' % (text('online_get_gold_tip'), gold, text('gold'))], c['dialogs']
assert [n['text'] for n in c['nodes'] if n['name'] == 'goldLabel'] == [grouped(c['player']['goldShown'])], 'lobby not redrawn'
assert claims(c) == [] and marks(c) == 1, (claims(c), marks(c))
assert labels(c) == [text('did_get_title'), '%d:%d' % (steps[1]['min'] // 60, steps[1]['min'] % 60)] + \
    [grouped(s['gold']) for s in steps[2:]], labels(c)
# The caption takes the new count at the window's next tick.
assert caption(d('claim.tick')) == [clock(steps[1]['min'] - 1)], caption(d('claim.tick'))
assert stored('day') == '$DAY:1|0|0|0|0', stored('day')
" "claiming step 0"

# 3. A restart the same day keeps step 0 claimed (step 1 counts from this launch).
run same day "$DAY" "$(open_at 1.5)dump @open.json\n"
check "
o = d('same.open')
assert marks(o) == 1 and claims(o) == [], (marks(o), claims(o))
assert labels(o)[:2] == [text('did_get_title'), '%d:%d' % ((steps[1]['min'] - 1) // 60, (steps[1]['min'] - 1) % 60)], labels(o)
assert stored('day') == '$DAY:1|0|0|0|0', stored('day')
" "restart on the same day"

# 4. A later day: all five waiting again, and the store says so at once.
run later day "$NEXT_DAY" "$(open_at 1.5)dump @open.json\n"
check "
o = d('later.open')
assert marks(o) == 0 and claims(o) == [], (marks(o), claims(o))
m = steps[0]['min'] - 1
assert labels(o) == ['%d:%d' % (m // 60, m % 60)] + [grouped(s['gold']) for s in steps[1:]], labels(o)
assert stored('day') == '$NEXT_DAY:0|0|0|0|0', stored('day')
" "a later day"

echo "economy_rewards: all passed"
