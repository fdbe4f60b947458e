#!/usr/bin/env bash
# The layers' seams: the game (src/) includes no SDL, Chipmunk or SQLite header, and the
# engine (engine/) includes nothing of the game. Prints each offending line and fails.
# Usage: check_layers.sh SOURCE_ROOT   (or --self-test, which checks that a planted
# include is caught)
set -u

check() {
  local root=$1 status=0 hits
  hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL2?/|SDL[_.]|chipmunk/|sqlite3)' \
           --include='*.h' --include='*.cpp' "$root/src" 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "FAIL the game includes a library header that only the engine may use:"
    echo "$hits"
    status=1
  fi
  hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(app|data|fish|combat|game|player|screens|ui|services)/' \
           --include='*.h' --include='*.cpp' "$root/engine" 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "FAIL the engine includes the game:"
    echo "$hits"
    status=1
  fi
  return $status
}

if [ "${1:-}" = "--self-test" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/src/game" "$work/engine"
  for planted in '#include <SDL2/SDL.h>' '#include "SDL_image.h"' '#include <chipmunk/chipmunk.h>' '  #  include <sqlite3.h>'; do
    printf '%s\n' "$planted" > "$work/src/game/Planted.cpp"
    if check "$work" > /dev/null; then
      echo "FAIL the check let through: $planted"
      exit 1
    fi
  done
  printf '#include "engine/Node.h"\n#include <rapidjson/document.h>\n#include <pugixml.hpp>\n' > "$work/src/game/Planted.cpp"
  printf '#include "game/GameScene.h"\n' > "$work/engine/Planted.cpp"
  out=$(check "$work")
  if ! grep -q "engine includes the game" <<< "$out" || grep -q "library header" <<< "$out"; then
    echo "FAIL the check got the planted engine include or the allowed game includes wrong:"
    echo "$out"
    exit 1
  fi
  echo "layer check catches planted includes"
  exit 0
fi

check "${1:?usage: check_layers.sh SOURCE_ROOT | --self-test}" && echo "layers hold"
