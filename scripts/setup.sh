#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the tools need.
# Skips what is already there; uses sudo only when not root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libmpg123-dev
  libchipmunk-dev rapidjson-dev libpugixml-dev libsqlite3-dev
  libcairo2-dev libfreetype-dev libmp3lame-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei
  openjdk-17-jdk-headless
  clang clang-format libclang-rt-14-dev libbox2d-dev xvfb valgrind
)
# The browser build and its test: the compiler, the tools that unpack Debian's sources and
# make SQLite's single file, the font cutter, the picture packer and the browser. A machine
# that cannot have them still builds and tests the rest (the browser test says it skipped).
WEB_PACKAGES=(emscripten dpkg-dev tcl fonttools pngquant chromium)
# The browser build compiles its libraries from Debian's source packages; their
# index comes from a deb-src twin of every deb entry.
DEB_SRC=/etc/apt/sources.list.d/fishgame-deb-src.sources

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# node and npm run the browser test; a NodeSource node already carries npm, and Debian's
# npm package would conflict with it, so only a machine without them gets Debian's.
web_missing=()
for p in "${WEB_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    web_missing+=("$p")
  fi
done
command -v node > /dev/null || web_missing+=(nodejs)
command -v npm > /dev/null || web_missing+=(npm)

need_src=0
if [ ! -e "$DEB_SRC" ] && ! grep -rqsE '^(Types: *deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_src=1
fi

if [ ${#missing[@]} -eq 0 ] && [ ${#web_missing[@]} -eq 0 ] && [ $need_src -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if [ $need_src -eq 1 ]; then
  echo "setup: adding $DEB_SRC"
  # Deb822 files and one-line entries alike become deb-src paragraphs of the same archive.
  python3 - <<'PY' | $SUDO tee "$DEB_SRC" > /dev/null
import glob, re
out = []
for path in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    for para in open(path).read().split('\n\n'):
        fields = dict(re.findall(r'^([A-Za-z-]+): *(.*)$', para, re.M))
        if 'deb' in fields.get('Types', '').split() and 'debian' in fields.get('URIs', ''):
            keep = [f"{k}: {fields[k]}" for k in ('URIs', 'Suites', 'Components', 'Signed-By') if k in fields]
            out.append('Types: deb-src\n' + '\n'.join(keep))
for path in ['/etc/apt/sources.list'] + sorted(glob.glob('/etc/apt/sources.list.d/*.list')):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        m = re.match(r'^deb\s+(\[[^]]*\]\s+)?(\S*debian\S*)\s+(\S+)\s+(.+)$', line.strip())
        if m:
            out.append(f"Types: deb-src\nURIs: {m.group(2)}\nSuites: {m.group(3)}\nComponents: {m.group(4)}")
print('\n\n'.join(out))
PY
fi
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#web_missing[@]} -gt 0 ]; then
  echo "setup: installing ${web_missing[*]} (the browser build)"
  $SUDO apt-get install -y -qq --no-install-recommends "${web_missing[@]}" ||
    echo "setup: ${web_missing[*]} cannot be installed here; the browser build and its test are skipped"
fi
