#!/usr/bin/env bash
# Layout of the start screen, the lobby and the fishing screen in English and Chinese at
# 1136x640 and 960x720, read from the dump: room names and ranges fit inside their cards,
# and the shared sound switch sits at its corner on every screen and keeps its state.
set -euo pipefail
GAME=$1
ASSETS=$2
. "$(dirname "$0")/lib/headless.sh"
scratch_work

# run NAME LANG SIZE SCRIPT [FLAGS...]: a headless run on $WORK/NAME.data.
run() {
  local name=$1 lang=$2 size=$3 script=$4
  shift 4
  play "$name" "$script" --seed 3 --lang "$lang" --size "$size" --data-dir "$WORK/$name.data" "$@"
}

CHECK_PRELUDE="centre = box_centre"

for lang in en zh; do
  for size in 1136x640 960x720; do
    name="${lang}_$size"
    # The start button is found from the first dump, so the tap follows the layout.
    run "$name" "$lang" "$size" 'frames 20\ndump @login.json\n'
    START=$(python3 -c "
import json
n = [n for n in json.load(open('$WORK/$name.login.json'))['nodes'] if n['name'] == 'start'][0]
b = n['box']; print((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)")
    run "$name" "$lang" "$size" "frames 20\ntap $START\nframes 3\ndump @lobby.json\n"
    check "
login, lobby = d('$name.login'), d('$name.lobby')
assert lobby['scene'] == 'LobbyScene', lobby['scene']
cards = [n for n in lobby['nodes'] if n['type'] == 'NineSlice' and n.get('picture') == 'bg_13.png']
assert len(cards) == 4, len(cards)
for label in named(lobby, 'roomName') + named(lobby, 'roomLimit'):
    card = min(cards, key=lambda c: abs(centre(c)[0] - centre(label)[0]))
    wide = label['box'][2] - label['box'][0]
    room = card['box'][2] - card['box'][0]
    assert wide <= room + 0.5, (label['text'], wide, room)
    assert abs(centre(label)[0] - centre(card)[0]) < 0.5, (label['text'], centre(label), centre(card))
    assert label['box'][3] <= card['box'][1] + 0.5, ('under its card', label['text'])
for top, under in zip(named(lobby, 'roomName'), named(lobby, 'roomLimit')):
    assert under['box'][3] <= top['box'][1] + 0.5, ('range under the name', top['text'], under['text'])
# The sound switch: top-right corner 30 and 10 points in from the window's, music on.
for screen in (login, lobby):
    w, h = screen['design']['width'], screen['design']['height']
    box = named(screen, 'sound')
    assert len(box) == 1, (screen['scene'], box)
    assert abs(box[0]['box'][2] - (w - 30)) < 0.5 and abs(box[0]['box'][3] - (h - 10)) < 0.5, (screen['scene'], box)
    assert box[0]['picture'] == 'audio_on.png' and screen['audio']['music'] == 'playing', (screen['scene'], screen['audio'])
" "$name: lobby cards and the sound switch"

    # Switched off in the lobby, it stays off on the fishing screen of the next launch.
    SOUND=$(python3 -c "
import json
n = [n for n in json.load(open('$WORK/$name.lobby.json'))['nodes'] if n['name'] == 'sound'][0]
b = n['box']; print((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)")
    run "$name" "$lang" "$size" "frames 20\ntap $START\nframes 3\ntap $SOUND\nframes 2\ndump @muted.json\n"
    run "$name" "$lang" "$size" 'frames 20\ndump @game.json\n' --room 1
    check "
muted, game = d('$name.muted'), d('$name.game')
assert [n['picture'] for n in named(muted, 'sound')] == ['audio_off.png'], named(muted, 'sound')
assert muted['audio']['music'] != 'playing', muted['audio']
assert game['scene'] == 'GameScene', game['scene']
box = named(game, 'sound')
assert len(box) == 1 and box[0]['picture'] == 'audio_off.png', box
assert abs(box[0]['box'][3] - (game['design']['height'] - 10)) < 0.5, box
assert game['audio']['music'] != 'playing', game['audio']
" "$name: the switch's state across screens"
  done
done

echo "screens_layout: all passed"
