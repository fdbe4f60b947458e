"""Helpers for the headless scripts' checks: dumps of $WORK, the text table, the store."""
import base64
import json
import os
import re
import sqlite3
import sys

W = os.environ.get('WORK', '')


def d(name):
    """The dump $WORK/name.json."""
    return json.load(open(f'{W}/{name}.json'))


def named(dump, name):
    return [n for n in dump['nodes'] if n['name'] == name]


def tags(dump):
    return [x['tag'] for x in dump['dialogs']]


def after(dump, kind):
    """The nodes drawn from the first node of type kind on."""
    nodes = dump['nodes']
    first = [i for i, n in enumerate(nodes) if n['type'] == kind]
    return nodes[first[0]:] if first else []


def grouped(value, lang='en'):
    """A number as the game's labels show it: 1,234,567 in English, 123万4567 in Chinese."""
    v = int(value)
    if lang != 'zh':
        return f'{v:,}'
    def below_yi(n, pad):
        wan, rest = divmod(n, 10000)
        if wan == 0:
            return f'{rest:04d}' if pad else str(rest)
        return (f'{wan:04d}' if pad else str(wan)) + '万' + (f'{rest:04d}' if rest else '')
    def myriads(n):
        if n < 10 ** 8:
            return below_yi(n, False)
        yi, rest = divmod(n, 10 ** 8)
        head = myriads(yi) + '亿'
        if rest == 0:
            return head
        return head + ('0000万' + f'{rest:04d}' if rest < 10000 else below_yi(rest, True))
    return ('-' if v < 0 else '') + myriads(abs(v))


def box_centre(node):
    b = node['box']
    return ((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)


def first_node(dump_path, name, text=''):
    nodes = [n for n in json.load(open(dump_path))['nodes']
             if n['name'] == name and (not text or n.get('text') == text)]
    if not nodes:
        sys.exit('no node %s %s in %s' % (name, text, dump_path))
    return nodes[0]


_table = None


def text(key):
    """The English text of key."""
    global _table
    if _table is None:
        path = os.path.join(os.environ['ASSETS'], 'configs', 'text.property.en_US')
        _table = open(path, encoding='utf-8').read()
    return re.search(r'"%s"\s*=\s*"([^"]*)"' % key, _table).group(1)


def _mask():
    header = open(os.path.join(os.environ['ASSETS'], '..', 'generated', 'BuildSettings.h')).read()
    return int(re.search(r'kMaskByte\s*=\s*(0x[0-9A-Fa-f]+|\d+)', header).group(1), 0)


def store_read(db, key):
    """The value the game stored under key in the store file db, unscrambled."""
    value = sqlite3.connect(db).execute('SELECT value FROM kv WHERE key = ?', (key,)).fetchone()[0]
    mask = _mask()
    return base64.b64decode(''.join(chr(ord(c) ^ mask) for c in value)).decode()


def store_write(db, key, plain):
    """Stores plain under key in the store file db, scrambled as the game does."""
    mask = _mask()
    value = ''.join(chr(c ^ mask) for c in base64.b64encode(plain.encode()))
    con = sqlite3.connect(db)
    con.execute('INSERT OR REPLACE INTO kv(key, value) VALUES(?, ?)', (key, value))
    con.commit()


def table_read(path):
    """The rows of a scrambled table file. Every table is a JSON array, so its scrambled
    text starts with the scrambled "W" of the base64 of "["."""
    raw = open(path, 'rb').read()
    mask = raw[0] ^ ord('W')
    return json.loads(base64.b64decode(bytes(b ^ mask for b in raw)).split(b'\0')[0])


def table_write(path, rows):
    """Writes rows back to a scrambled table file, under the mask it already has."""
    mask = open(path, 'rb').read(1)[0] ^ ord('W')
    text = base64.b64encode(json.dumps(rows).encode())
    open(path, 'wb').write(bytes(b ^ mask for b in text))


def catch_room_one(assets, every, first=None):
    """A fixture in an asset tree: room 1's kinds (ids 1 to 12) are always caught and take
    the fields in `every`; kind 1 also takes those in `first`."""
    path = "%s/configs/datas/fishmodel.frefile" % assets
    rows = table_read(path)
    for row in rows:
        if 1 <= row["id"] <= 12:
            row["defeatProbability"] = 1.0
            row.update(every)
            if row["id"] == 1:
                row.update(first or {})
    table_write(path, rows)
