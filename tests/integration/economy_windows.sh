#!/usr/bin/env bash
# The read-only windows from both screens, headless, read from the dump: the achievement
# list shows fish 1020 down to 1015 with the stored catch counts; help shows every fish kind
# of the table with its multiplier range. Each opens as an ordinary window that the back
# key closes, on the lobby and on the fishing screen.
set -euo pipefail
GAME=$1
ASSETS=$2
SRC=${3:-$(dirname "$0")}
. "$(dirname "$0")/lib/headless.sh"
scratch_work
export SRC

run() {  # run NAME SCRIPT [FLAGS...]: every run shares one data folder
  local name=$1 script=$2
  shift 2
  play "$name" "$script" --seed 5 --lang en --data-dir "$WORK/player.data" "$@"
}

# Distinct catch counts, written as the game scrambles its stored values.
COUNTS='{"1015":"3","1016":"0","1017":"17","1018":"5","1019":"250","1020":"1"}'
run first "frames 2\n"
PYTHONPATH="$LIB_DIR" python3 -c "
import sys
from dumps import store_write
store_write(sys.argv[1], 'PLAYER_RANK_LIST_KEY', sys.argv[2])" "$WORK/player.data/fishgame.db" "$COUNTS"

run probe "frames 5\ntap $START\nframes 3\ndump @lobby.json\n"
run gprobe "frames 3\ndump @game.json\n" --room 1
for screen in lobby game; do
  if [ "$screen" = lobby ]; then
    dump="$WORK/probe.lobby.json"; enter="frames 5\ntap $START\nframes 3\n"; flags=()
  else
    dump="$WORK/gprobe.game.json"; enter="frames 3\n"; flags=(--room 1)
  fi
  RANK=$(centre "$dump" achievements)
  HELP=$(centre "$dump" help)
  run "$screen" "${enter}tap $RANK\nframes 2\ndump @rank.json\nback\nframes 2\ndump @rank_closed.json\ntap $HELP\nframes 2\ndump @help.json\nback\nframes 2\ndump @help_closed.json\n" "${flags[@]}"
done

PYTHONPATH="$LIB_DIR" python3 - <<'PY' || fail "achievement and help windows"
from dumps import *
SRC = os.environ['SRC']
def window(dump, kind):
    nodes = dump['nodes']
    first = [i for i, n in enumerate(nodes) if n['type'] == kind]
    assert first, 'no ' + kind
    return nodes[first[0]:]
counts = {"1015": 3, "1016": 0, "1017": 17, "1018": 5, "1019": 250, "1020": 1}
fish = json.load(open(os.path.join(SRC, '..', '..', 'assets', 'tables', 'fishmodel.json')))
for screen, scene in (('lobby', 'LobbyScene'), ('game', 'GameScene')):
    r = d(screen + '.rank')
    assert r['scene'] == scene and r['stack'] == [{'kind': 0, 'window': 'RankListLayer'}], (screen, r['stack'])
    nodes = window(r, 'RankListLayer')
    pictures = [n['picture'] for n in nodes if n.get('picture', '').startswith('fish_')]
    shown = [int(n['text'].replace(',', '')) for n in nodes if n['name'] == 'count']
    ids = list(range(1020, 1014, -1))
    assert pictures == ['fish_%d_01.png' % i for i in ids], (screen, pictures)
    assert shown == [counts[str(i)] for i in ids], (screen, shown)
    assert d(screen + '.rank_closed')['stack'] == [], (screen, 'back left the achievements open')

    h = d(screen + '.help')
    assert h['stack'] == [{'kind': 0, 'window': 'HelpLayer'}], (screen, h['stack'])
    nodes = window(h, 'HelpLayer')
    cells = [n['picture'] for n in nodes if n['name'] == 'fish']
    rates = [n['text'] for n in nodes if n['name'] == 'rate']
    assert cells == ['fish_%d_01.png' % f['reslId'] for f in fish], (screen, cells)
    assert rates == ['\u00d7' + f['rate'].replace('_', '\u2013') for f in fish], (screen, rates)
    assert d(screen + '.help_closed')['stack'] == [], (screen, 'back left help open')
    assert d(screen + '.help_closed')['scene'] == scene
PY

echo "economy_windows: all passed"
