#!/usr/bin/env bash
# From launch to the water and back, headless and seeded, read from the dump: the start
# screen, the lobby's cards and range checks, the item offers on the fishing screen and the
# back key on every screen, in English and Chinese.
set -euo pipefail
GAME=$1
ASSETS=$2
. "$(dirname "$0")/lib/headless.sh"
scratch_work

# Room cards: the list is centred, 240 points per card.
CARD1="208 320"
CARD2="448 320"
CARD3="688 320"

# run NAME LANG SCRIPT: a fresh launch on $WORK/NAME.data (kept between runs of one NAME).
run() {
  play "$1" "$3" --seed 7 --lang "$2" --data-dir "$WORK/$1.data"
}

# set_balance NAME GOLD DIAMONDS: writes shown balances into NAME's store as the game scrambles
# them (held = shown + 1024, base64, then the build's mask byte over every character).
set_balance() {
  PYTHONPATH="$LIB_DIR" python3 - "$WORK/$1.data/fishgame.db" "$2" "$3" <<'PY'
import sys
from dumps import store_write
db, gold, dia = sys.argv[1:]
for key, v in (("PLAYER_GOLD_KEY", gold), ("PLAYER_DIAMOND_KEY", dia)):
    store_write(db, key, str(int(v) + 1024))
PY
}

# A first run prepares each data folder that a test gives its own balances.
prepare() {
  run "$1" en 'frames 2\n'
  set_balance "$1" "$2" "$3"
}

# 1. The start screen and the lobby, in both languages.
for lang in en zh; do
  run "start_$lang" "$lang" "frames 30\ndump @login.json\ntap $START\nframes 3\ndump @lobby.json\nback\nframes 2\ndump @lobby_back.json\n"
done
check "
for lang, logo, table in (('en', 'logo4.png', 'text.property.en_US'), ('zh', 'logo5.png', 'text.property.zh_CN')):
    login = d(f'start_{lang}.login')
    assert login['scene'] == 'LoginScene', login['scene']
    assert [n['picture'] for n in named(login, 'logo')] == [logo], named(login, 'logo')
    assert named(login, 'start') and named(login, 'start')[0]['enabled'], named(login, 'start')
    assert named(login, 'startCaption')[0]['text'], 'no start caption'
    text = open(os.path.join(os.environ['ASSETS'], 'configs', table), encoding='utf-8').read()
    label = re.search(r'\"lobby_room_limit\"\s*=\s*\"([^\"]*)\"', text).group(1)
    lobby = d(f'start_{lang}.lobby')
    assert lobby['scene'] == 'LobbyScene', lobby['scene']
    limits = [n['text'] for n in named(lobby, 'roomLimit')]
    g = lambda v: grouped(v, lang)
    assert limits == [label + g(0) + '\u2013' + g(20000), label + g(500) + '\u2013' + g(100000), label + g(5000) + '\u2013' + g(1000000),
                      label + '>' + g(50000)], limits
    assert len(named(lobby, 'roomFish')) == 4, 'one fish per card'
    assert lobby['dialogs'] == [], lobby['dialogs']
    # The back key in the lobby asks whether to leave.
    back = d(f'start_{lang}.lobby_back')
    assert tags(back) == [103] and len(back['dialogs'][0]['buttons']) == 2, back['dialogs']
" "start screen and lobby"

# 2. Range checks with the starting 3000 gold: too little for the third room (101), cancel;
#    the first room opens the fishing screen at cannon level 1; its back key returns to a
#    fresh lobby, where back opens 103, again closes it, and on the start screen does nothing.
run range en "frames 5\nback\nframes 2\ndump @login_back.json\ntap $START\nframes 3\ntap $CARD3\nframes 2\ndump @refused.json\ntap $CANCEL\nframes 2\ndump @cancelled.json\ntap $CARD1\nframes 3\ndump @game.json\nback\nframes 3\ndump @lobby.json\nback\nframes 2\nback\nframes 2\ndump @closed.json\n"
check "
assert d('range.login_back')['scene'] == 'LoginScene'
r = d('range.refused')
assert r['scene'] == 'LobbyScene' and tags(r) == [101], r['dialogs']
assert d('range.cancelled')['dialogs'] == [] and d('range.cancelled')['scene'] == 'LobbyScene'
g = d('range.game')
assert g['scene'] == 'GameScene' and g['game']['roomId'] == 1 and g['game']['cannonLevel'] == 1, g['game']
assert d('range.lobby')['scene'] == 'LobbyScene' and d('range.lobby')['dialogs'] == []
c = d('range.closed')
assert c['scene'] == 'LobbyScene' and c['dialogs'] == [] and c['stack'] == [], (c['dialogs'], c['stack'])
" "range checks and back key"

# 3. Too much gold for the first room (60000 > 20000): dialog 102, whose confirm enters the
#    room that the search from the last row down picks (the fourth: 50000 < 60000).
prepare rich 60000 10
run rich en "frames 5\ntap $START\nframes 3\ntap $CARD1\nframes 2\ndump @refused.json\ntap $ONE\nframes 3\ndump @game.json\n"
check "
r = d('rich.refused')
assert tags(r) == [102] and len(r['dialogs'][0]['buttons']) == 1, r['dialogs']
g = d('rich.game')
assert g['scene'] == 'GameScene' and g['game']['roomId'] == 4 and g['game']['cannonLevel'] == 1, g['game']
" "too much gold"

# 4. Leaving the game: 103 confirmed ends the run at once.
run leave en "frames 5\ntap $START\nframes 3\nback\nframes 2\ntap $CONFIRM\nframes 200\n"
grep -q "scene LobbyScene" "$WORK/leave.log" || fail "leave: no end summary in the lobby"
frames=$(sed -n 's/.*fishgame: \([0-9]*\) frames.*/\1/p' "$WORK/leave.log")
[ "${frames:-999}" -lt 100 ] || fail "leave: the game ran on after confirming ($frames frames)"

# 5. The items in a room of rate 5 (the second room): the offers name 5r diamonds, 50r gold
#    and r diamonds; confirming takes exactly that and acts.
prepare items 10000 100
run items en "frames 5\ntap $START\nframes 3\ntap $CARD2\nframes 3\ndump @probe.json\n"
PROBE="$WORK/items.probe.json"
BOMB=$(centre "$PROBE" bomb); FREEZE=$(centre "$PROBE" freeze); CALL=$(centre "$PROBE" call)
run items en "frames 5\ntap $START\nframes 3\ntap $CARD2\nwait 20\ntap $BOMB\nframes 2\ndump @bomb_offer.json\ntap $CONFIRM\ndump @bombed.json\ntap $FREEZE\nframes 2\ndump @freeze_offer.json\ntap $CONFIRM\nframes 2\ndump @frozen.json\nwait 3\ndump @still.json\nwait 5.5\ndump @thawed.json\ntap $CALL\nframes 2\ndump @call_offer.json\ntap $CONFIRM\nwait 1.5\ndump @called.json\n"
check "
def shown(x, key): return int(x['player'][key])
def fish(x): return sorted((n['x'], n['y']) for n in x['nodes'] if n['type'] == 'FishWidget')
def inside(x): return [p for p in fish(x) if 0 < p[0] < 1136 and 0 < p[1] < 640]
b = d('items.bomb_offer')  # the water just before the confirm
assert b['game']['rate'] == 5 and b['game']['fish'] > 0 and inside(b), b['game']
o = b
assert tags(o) == [102] and re.search(r'\b25\b', o['dialogs'][0]['message']), o['dialogs']
k = d('items.bombed')
assert k['dialogs'] == [] and shown(k, 'diamondsShown') == 75, k['player']
assert shown(k, 'goldShown') > shown(b, 'goldShown'), 'the bombed fish paid nothing'
# Only the fish outside the window stay registered (a hidden fish counts as outside).
assert k['game']['fish'] == b['game']['fish'] - len(inside(b)), (k['game']['fish'], b['game']['fish'], inside(b))
f = d('items.freeze_offer')
assert tags(f) == [101] and re.search(r'250', f['dialogs'][0]['message']), f['dialogs']
z = d('items.frozen')
assert shown(z, 'goldShown') == shown(k, 'goldShown') - 250, (z['player'], k['player'])
assert named(z, 'freeze')[0]['enabled'] is False
for part in ('frozenOverlay', 'frozenSign', 'frozenCountdown'): assert named(z, part), part
s = d('items.still')
# The bombed fish finish dying meanwhile; the living ones stay put and none is added.
assert fish(s) and set(fish(s)) <= set(fish(z)) and s['game']['fish'] == z['game']['fish'], 'fish moved while frozen'
t = d('items.thawed')
assert named(t, 'freeze')[0]['enabled'] is True and not named(t, 'frozenSign')
assert not set(fish(t)) <= set(fish(s)), 'fish still stopped after the freeze'
c = d('items.call_offer')
assert tags(c) == [104] and re.search(r'\b5\b', c['dialogs'][0]['message']), c['dialogs']
w = d('items.called')
# The wave's start shows its banner (the wave itself lasts as long as its formation).
assert shown(w, 'diamondsShown') == 70 and named(w, 'waveBanner'), (w['player'], w['game'])
assert not named(c, 'waveBanner'), 'a wave before the call'
" "items"

# 6. Shortages in the first room (rate 1) with 30 gold and no diamonds: bomb and freeze open
#    103, call 105; confirming them opens the store and changes no balance (the store's
#    close button sits at the window's top-right corner).
prepare poor 30 0
run poor en "frames 5\ntap $START\nframes 3\ntap $CARD1\nframes 3\ntap $BOMB\nframes 2\ndump @bomb.json\ntap $CONFIRM\nframes 2\ndump @store.json\ntap 1104 608\nframes 2\ntap $FREEZE\nframes 2\ndump @freeze.json\ntap $CANCEL\nframes 2\ntap $CALL\nframes 2\ndump @call.json\ntap $CONFIRM\nframes 2\ndump @after.json\n"
check "
for name, tag, amount in (('bomb', 103, 5), ('freeze', 103, 50), ('call', 105, 1)):
    x = d('poor.' + name)
    assert tags(x) == [tag] and re.search(r'\b%d\b' % amount, x['dialogs'][0]['message']), (name, x['dialogs'])
def types(x): return {n['type'] for n in x['nodes']}
assert 'StoreLayer' in types(d('poor.store')) and 'StoreLayer' not in types(d('poor.freeze')), 'store not opened or not closed'
a = d('poor.after')
assert a['dialogs'] == [] and (a['player']['goldShown'], a['player']['diamondsShown']) == ('30', '0'), a['player']
" "shortages"

echo "screens_flow: all passed"
