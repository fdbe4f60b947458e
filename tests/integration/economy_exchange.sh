#!/usr/bin/env bash
# Exchanging points-wall points for gold in the lobby, headless, read from the dump: the
# exchange button asks the stand-in host for the balance behind the waiting overlay; 7
# points offer 35 gold in dialog 104, confirming spends all 7 and adds 35, cancelling
# drops the overlay and spends nothing; 0 points give dialog 105. Neither closes by back.
set -euo pipefail
GAME=$1
ASSETS=$2
. "$(dirname "$0")/lib/headless.sh"
scratch_work

run() {  # run NAME SCRIPT [FLAGS...]
  local name=$1 script=$2
  shift 2
  play "$name" "$script" --seed 5 --lang en --data-dir "$WORK/$name.data" "$@"
}

run probe "frames 5\ntap $START\nframes 3\ndump @lobby.json\n"
EXCHANGE=$(centre "$WORK/probe.lobby.json" exchange)

# OPEN: the lobby, the exchange button, the query in flight, its answer one second later,
# then the back key (which must leave dialogs 104 and 105 alone).
OPEN="frames 5\ntap $START\nframes 3\ndump @lobby.json\ntap $EXCHANGE\nframes 2\ndump @asking.json\nwait 1.2\ndump @offer.json\nback\nframes 2\ndump @back.json\n"

# 1. Seven points, confirmed: 104 names 7 and 35; the spend of 7 goes out behind the overlay
#    and its answer adds exactly 35 gold.
run confirm "${OPEN}tap $CONFIRM\nframes 2\ndump @spending.json\nwait 1.2\ndump @spent.json\n" --host-points 7
check "
l, q, o = d('confirm.lobby'), d('confirm.asking'), d('confirm.offer')
assert q['loading'] and q['host']['queries'] == 1 and q['dialogs'] == [], (q['loading'], q['host'], q['dialogs'])
assert not o['loading'] and tags(o) == [104], (o['loading'], o['dialogs'])
offer = o['dialogs'][0]
want = '%s%d%s%d%s' % (text('exchange_tip_1'), 7, text('exchange_tip_2'), 35, text('exchange_tip_3'))
assert (offer['title'], offer['message']) == (text('exchange_title'), want), offer
assert offer['buttons'] == [text('btn_cancel_title'), text('exchange_btn_title')], offer['buttons']
assert o['stack'] == [{'kind': 1, 'window': 'CommonDialog'}], o['stack']
b = d('confirm.back')
assert tags(b) == [104] and b['stack'] == o['stack'], 'the back key closed the offer'
s = d('confirm.spending')
assert s['loading'] and s['host']['spends'] == [7] and s['dialogs'] == [] and s['stack'] == [], s
assert s['player']['gold'] == l['player']['gold'], 'gold before the answer'
t = d('confirm.spent')
assert not t['loading'] and t['player']['gold'] == l['player']['gold'] + 35, (t['player'], l['player'])
assert [x['message'] for x in t['dialogs']] == [text('exchange_success')], t['dialogs']
" "seven points confirmed"

# 2. Seven points, cancelled: no spend, no gold, the overlay down.
run cancel "${OPEN}tap $CANCEL\nframes 2\ndump @cancelled.json\nwait 2\ndump @later.json\n" --host-points 7
check "
l, c, z = d('cancel.lobby'), d('cancel.cancelled'), d('cancel.later')
assert tags(d('cancel.offer')) == [104]
for x in (c, z):
    assert not x['loading'] and x['dialogs'] == [] and x['stack'] == [], (x['loading'], x['dialogs'], x['stack'])
    assert x['host']['spends'] == [] and x['player'] == l['player'], (x['host'], x['player'])
" "seven points cancelled"

# 3. No points: 105 says so and offers nothing; its one button closes it.
run none "${OPEN}tap $ONE\nframes 2\ndump @closed.json\n" --host-points 0
check "
l, o = d('none.lobby'), d('none.offer')
assert tags(o) == [105] and o['dialogs'][0]['message'] == text('exchange_tip_1') + '0', o['dialogs']
assert len(o['dialogs'][0]['buttons']) == 1 and o['stack'] == [{'kind': 1, 'window': 'CommonDialog'}], o
assert tags(d('none.back')) == [105], 'the back key closed 105'
c = d('none.closed')
assert c['dialogs'] == [] and c['stack'] == [] and not c['loading'], (c['dialogs'], c['stack'], c['loading'])
assert c['host']['spends'] == [] and c['player'] == l['player']
" "no points"

echo "economy_exchange: all passed"
