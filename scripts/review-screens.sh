#!/usr/bin/env bash
# Screenshots of every screen and window, at 1136x640, 960x720 and 800x480, in English and
# Chinese, headless and seeded, for judging the screens by eye: one PNG per shot in
# BUILD/assets/review/screens/, and a review sheet of them all beside the asset generator's
# contact sheet (BUILD/assets/review/screens_sheet.png). Some shots hold the largest balance
# a store can keep, to show the numbers fitting their frames.
#
#   scripts/review-screens.sh [BUILD]      (after `make build`)
set -euo pipefail
BUILD=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
GAME="$BUILD/fishgame"
ASSETS="$BUILD/assets"
ASSETGEN="$BUILD/tools/assetgen/assetgen"
for need in "$GAME" "$ASSETGEN"; do
  [ -x "$need" ] || { echo "review-screens: $need is not built; try: make build" >&2; exit 1; }
done
OUT="$ASSETS/review/screens"
rm -rf "$OUT"
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT

PYTHONPATH="$ROOT/tests/integration/lib" WORK="$WORK" ASSETS="$ASSETS" \
  python3 - "$GAME" "$ASSETS" "$OUT" "$WORK" "$ROOT" <<'PY'
import json, os, subprocess, sys
from concurrent.futures import ThreadPoolExecutor
from dumps import store_write

game, assets, out, work, root = sys.argv[1:]
room = json.load(open(os.path.join(root, 'assets/tables/roommodel.json')))[0]['roomId']
LARGEST = str(2 ** 63 - 1)  # held; shown 1024 less, the largest balance there is


def play(tag, lines, flags=(), data=None):
    """One headless run of the script lines; returns the dump written at its end."""
    script = os.path.join(work, tag + '.txt')
    dump = os.path.join(work, tag + '.json')
    with open(script, 'w') as f:
        f.write('\n'.join(lines + ['dump ' + dump]) + '\n')
    data = data or os.path.join(work, tag + '.data')
    cmd = [game, '--headless', '--assets', assets, '--data-dir', data, '--seed', '7', '--date', '2024-03-01',
           '--script', script] + list(flags)
    run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit('review-screens: %s failed (%d):\n%s' % (tag, run.returncode, run.stderr[-2000:]))
    return json.load(open(dump))


def centre(dump, name, last=False):
    nodes = [n for n in dump['nodes'] if n['name'] == name]
    if not nodes:
        sys.exit('review-screens: no %s on %s' % (name, dump['scene']))
    b = (nodes[-1] if last else nodes[0])['box']
    return 'tap %g %g' % ((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)


def rich(tag, flags):
    """A data folder whose store holds the largest balances."""
    data = os.path.join(work, tag + '.rich')
    play(tag + '-prepare', ['frames 2'], flags, data)
    db = os.path.join(data, 'fishgame.db')
    store_write(db, 'PLAYER_GOLD_KEY', LARGEST)
    store_write(db, 'PLAYER_DIAMOND_KEY', LARGEST)
    return data


def shoot_all(lang, size):
    tag = '%s-%s' % (lang, size)
    flags = ['--lang', lang, '--size', size]
    shot = lambda name: 'screenshot ' + os.path.join(out, '%s-%s.png' % (tag, name))
    login = play(tag + '-start', ['frames 60', shot('01-start')], flags)
    start = [centre(login, 'start'), 'frames 60']
    lobby = play(tag + '-lobby', ['frames 30'] + start + [shot('02-lobby')], flags)
    opened = lambda button: ['frames 30'] + start + [centre(lobby, button), 'frames 40']
    store = play(tag + '-store', opened('store') + [shot('03-store-gold')], flags)
    play(tag + '-store-diamonds', opened('store') + [centre(store, 'diamond'), 'frames 20', shot('04-store-diamonds')],
         flags)
    play(tag + '-rewards', opened('onlineRewards') + [shot('05-online-rewards')], flags)
    play(tag + '-achievements', opened('achievements') + [shot('06-achievements')], flags)
    play(tag + '-help', opened('help') + [shot('07-help')], flags)
    play(tag + '-leave', ['frames 30'] + start + ['back', 'frames 30', shot('08-leave-dialog')], flags)
    play(tag + '-exchange', opened('exchange') + ['wait 1.5', shot('09-exchange-offer')],
         flags + ['--host-points', '1234', '--host-delay', '0.5'])
    money = rich(tag, flags)
    play(tag + '-lobby-rich', ['frames 30'] + start + [shot('10-lobby-largest-balance')], flags, money)
    play(tag + '-store-rich', opened('store') + [shot('11-store-largest-balance')], flags, money)
    fishing = flags + ['--room', str(room)]
    # Some seconds in, so that fish swim; a finger held low keeps nets over the cannon's plate.
    game = play(tag + '-fishing', ['wait 25', 'down 560 140', 'wait 1.2', 'up', 'wait 0.2', shot('12-fishing')], fishing)
    offer = play(tag + '-freeze-offer', ['wait 25', centre(game, 'freeze'), 'frames 20'], fishing)
    play(tag + '-frozen', ['wait 25', centre(game, 'freeze'), 'frames 20', centre(offer, 'dialogButton', last=True),
                           'wait 1', shot('13-fishing-frozen')], fishing)
    play(tag + '-fishing-rich', ['wait 25', 'down 560 300', 'wait 1', 'up', 'wait 0.3', shot('14-fishing-largest-balance')],
         fishing, money)
    return tag


jobs = [(lang, size) for lang in ('en', 'zh') for size in ('1136x640', '960x720', '800x480')]
with ThreadPoolExecutor(max_workers=min(6, os.cpu_count() or 2)) as pool:
    for tag in pool.map(lambda job: shoot_all(*job), jobs):
        print('review-screens: %s done' % tag)
PY

"$ASSETGEN" --sources "$ROOT/assets" --out "$ASSETS" --only screens
echo "review-screens: $(ls "$OUT" | wc -l) screenshots in $OUT, sheet $ASSETS/review/screens_sheet.png"
