#!/usr/bin/env bash
# Builds the browser page (make web): the libraries from scripts/web-deps.sh's cache, the
# engine, the game and hosts/web compiled with emcc into WEB_BUILD, with the native build's
# generated assets packed beside it; and the browser test's npm packages, also cached.
#   scripts/web-build.sh NATIVE_BUILD WEB_BUILD [--if-possible] [CMAKE_ARGS...]
# --if-possible (make test): a machine without emcc, Chromium or node says so in one line
# and the build is skipped; a failure of the build itself still fails.
set -euo pipefail
cd "$(dirname "$0")/.."
NATIVE=$1
WEB=$2
shift 2
if [ "${1:-}" = "--if-possible" ]; then
  shift
  missing=()
  for tool in emcc chromium node npm; do
    command -v "$tool" > /dev/null || missing+=("$tool")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "web: skipping the browser build and its test: ${missing[*]} not installed here"
    exit 0
  fi
fi
CACHE_ROOT=${FISHGAME_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fishgame-web}
JOBS=${JOBS:-$(nproc)}

prefix=$(JOBS=$JOBS bash scripts/web-deps.sh | tail -n 1)
# shellcheck source=/dev/null
. "$prefix/env.sh"
emcmake cmake -S . -B "$WEB" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFISH_WEB_DEPS="$prefix" \
  -DFISH_NATIVE_ASSETS="$(cd "$NATIVE" && pwd)/assets" "$@" > /dev/null
cmake --build "$WEB" -j "$JOBS"

# The browser test's packages: puppeteer-core only, told never to fetch a browser.
lock_key=$(cat tests/web/package.json tests/web/package-lock.json | sha256sum | cut -c1-16)
modules="$CACHE_ROOT/npm-$lock_key"
if [ ! -e "$modules/.complete" ]; then
  rm -rf "$modules"
  mkdir -p "$modules"
  cp tests/web/package.json tests/web/package-lock.json "$modules/"
  (cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error > /dev/null)
  touch "$modules/.complete"
fi
ln -sfn "$modules/node_modules" "$WEB/node_modules"
echo "web: $WEB/fishgame.html ($(du -ch "$WEB"/fishgame.{html,js,wasm,data} | tail -n 1 | cut -f1))"
