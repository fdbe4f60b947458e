#!/usr/bin/env bash
# Buying gold through the stand-in host, headless and seeded, read from the dump: the store
# from the lobby, a gold pack tapped, the waiting overlay up, then the host's answer:
# success credits the pack and redraws the lobby and the store's bar, failure changes
# nothing, no answer at all lets the overlay go by itself after 30 s. The same purchase on
# the fishing screen shows its notice there and redraws the panel.
set -euo pipefail
GAME=$1
ASSETS=$2
SRC=${3:-$(dirname "$0")}
. "$(dirname "$0")/lib/headless.sh"
scratch_work
export SRC

# run NAME SCRIPT [FLAGS...]: a fresh launch on its own data folder; @ is $WORK/NAME.
run() {
  local name=$1 script=$2
  shift 2
  play "$name" "$script" --seed 5 --lang en --data-dir "$WORK/$name.data" "$@"
}

CHECK_PRELUDE="
shop = json.load(open(os.path.join(os.environ['SRC'], '..', '..', 'assets', 'tables', 'shopmodel.json')))
def store_bar(dump):  # the store's bottom bar: gold, then diamonds
    return [n['text'] for n in after(dump, 'StoreLayer') if n.get('picture') == 'fonts/wenzi.fnt'][:2]
def notices(dump): return [x['message'] for x in dump['dialogs']]"

# Find the store button and the first gold pack's card once.
run probe "frames 5\ntap $START\nframes 3\ndump @lobby.json\n"
STORE=$(centre "$WORK/probe.lobby.json" store)
run probe "frames 5\ntap $START\nframes 3\ntap $STORE\nframes 2\ndump @store.json\n"
# The card shows the pack's name with its number grouped ("10,000 Gold").
PACK_NAME=$(python3 -c "
import json, re
name = json.load(open('$SRC/../../assets/tables/shopmodel.json'))[0]['name_en']
print(re.sub(r'\\d+', lambda m: f'{int(m.group()):,}', name))")
PACK=$(centre "$WORK/probe.store.json" name "$PACK_NAME")

# A purchase answered one second later: W before the answer, A after, L long after.
BUY="frames 5\ntap $START\nframes 3\ndump @lobby.json\ntap $STORE\nframes 2\ndump @store.json\ntap $PACK\nframes 2\ndump @waiting.json\nwait 1.2\ndump @answered.json\n"

# 1. Success: the pack's gold in the held and shown balances, in the lobby's label and the
#    store's bar; the notice over the open store; exactly one payment asked, of that row.
run success "$BUY" --host-pay success
check "
row = shop[0]
l, s, w, a = d('success.lobby'), d('success.store'), d('success.waiting'), d('success.answered')
assert s['stack'] == [{'kind': 0, 'window': 'StoreLayer'}], s['stack']
assert not s['loading'] and w['loading'] and w['dialogs'] == [], (s['loading'], w['loading'], w['dialogs'])
assert [(p['id'], p['name'], p['type']) for p in w['host']['pays']] == [(row['id'], row['name_en'], row['type'])], w['host']['pays']
assert w['player'] == l['player'], 'nothing credited before the answer'
amount = int(row['gold'])
assert a['player']['gold'] == l['player']['gold'] + amount, (a['player'], l['player'])
assert int(a['player']['goldShown']) == int(l['player']['goldShown']) + amount
assert a['player']['diamonds'] == l['player']['diamonds']
assert not a['loading'], 'overlay still up after the answer'
assert notices(a) == [text('charge_success')], a['dialogs']
assert a['scene'] == 'LobbyScene' and a['stack'] == s['stack'], 'the notice is not a window of the stack'
assert [n['text'] for n in named(a, 'goldLabel')] == [grouped(a['player']['goldShown'])], named(a, 'goldLabel')
assert store_bar(s) == [grouped(l['player']['goldShown']), grouped(l['player']['diamondsShown'])], store_bar(s)
assert store_bar(a) == [grouped(a['player']['goldShown']), grouped(a['player']['diamondsShown'])], store_bar(a)
" "purchase success"

# 2. Failure: the fail notice and no balance or label changed.
run failed "$BUY" --host-pay fail
check "
l, a = d('failed.lobby'), d('failed.answered')
assert d('failed.waiting')['loading'] and not a['loading']
assert notices(a) == [text('charge_fail')], a['dialogs']
assert a['player'] == l['player'], (a['player'], l['player'])
assert [n['text'] for n in named(a, 'goldLabel')] == [grouped(l['player']['goldShown'])]
assert store_bar(a) == [grouped(l['player']['goldShown']), grouped(l['player']['diamondsShown'])], store_bar(a)
" "purchase failure"

# 3. No answer: the overlay holds for 30 s after the tap, then goes; nothing is shown or paid.
run silent "${BUY}wait 28.5\ndump @still.json\nwait 1\ndump @gone.json\n" --host-pay never
check "
l = d('silent.lobby')
for name, shown in (('waiting', True), ('answered', True), ('still', True), ('gone', False)):
    x = d('silent.' + name)
    assert x['loading'] is shown, (name, x['loading'])
    assert x['dialogs'] == [] and x['player'] == l['player'], (name, x['dialogs'], x['player'])
assert len(d('silent.gone')['host']['pays']) == 1
" "purchase never answered"

# 4. On the fishing screen (quick play of room 1): its store button, the same pack; the
#    notice on the fishing screen and the panel's gold redrawn.
run gprobe "frames 3\ndump @game.json\n" --room 1
GSTORE=$(centre "$WORK/gprobe.game.json" store)
run game "frames 3\ndump @game.json\ntap $GSTORE\nframes 2\ndump @store.json\ntap $PACK\nframes 2\ndump @waiting.json\nwait 1.2\ndump @answered.json\n" --room 1
check "
g, s, w, a = d('game.game'), d('game.store'), d('game.waiting'), d('game.answered')
assert a['scene'] == 'GameScene' and s['stack'] == [{'kind': 0, 'window': 'StoreLayer'}], (a['scene'], s['stack'])
assert w['loading'] and not a['loading']
amount = int(shop[0]['gold'])
assert int(a['player']['goldShown']) == int(g['player']['goldShown']) + amount, (a['player'], g['player'])
assert notices(a) == [text('charge_success')], a['dialogs']
def panel(dump): return [n['text'] for n in after(dump, 'PlayerInfoWidget') if n['name'] == 'gold'][:1]
assert panel(w) == [grouped(g['player']['goldShown'])] and panel(a) == [grouped(a['player']['goldShown'])], (panel(w), panel(a))
assert store_bar(a) == [grouped(a['player']['goldShown']), grouped(a['player']['diamondsShown'])], store_bar(a)
" "purchase on the fishing screen"

echo "economy_store: all passed"
