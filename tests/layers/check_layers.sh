#!/usr/bin/env bash
# The layers' seams: the game (src/) includes no SDL, Chipmunk or SQLite header, the engine
# (engine/) includes nothing of the game, and each engine module includes only the modules
# it builds on (the table below, as engine/CMakeLists.txt links them). Prints each
# offending line and fails.
# Usage: check_layers.sh SOURCE_ROOT   (or --self-test, which checks that a planted
# include is caught)
set -u

# module: the modules it may include besides itself
MODULE_USES="
core:
platform: core
render: core platform
audio: core platform
scene: core platform render physics
physics: core scene
actions: core platform render scene
ui: core platform render scene
"

check() {
  local root=$1 status=0 hits module uses dir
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
  for dir in "$root"/engine/*/; do
    [ -d "$dir" ] || continue
    module=$(basename "$dir")
    if ! grep -q "^$module:" <<< "$MODULE_USES"; then
      echo "FAIL engine/$module is a module the layer table does not know"
      status=1
      continue
    fi
    uses=$(grep "^$module:" <<< "$MODULE_USES" | cut -d: -f2)
    hits=$(grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"engine/[a-z]+/' --include='*.h' --include='*.cpp' "$dir" |
           while IFS= read -r line; do
             used=${line%/}; used=${used##*engine/}
             [ "$used" = "$module" ] && continue
             grep -qw "$used" <<< "$uses" || echo "$line"
           done)
    if [ -n "$hits" ]; then
      echo "FAIL engine/$module includes a module it does not build on (it may use:$uses):"
      echo "$hits"
      status=1
    fi
  done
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
  printf '#include "engine/scene/Node.h"\n#include <rapidjson/document.h>\n#include <pugixml.hpp>\n' > "$work/src/game/Planted.cpp"
  mkdir -p "$work/engine/core" "$work/engine/ui"
  printf '#include "game/GameScene.h"\n' > "$work/engine/core/Planted.cpp"
  printf '#include "engine/scene/Node.h"\n#include "engine/ui/Control.h"\n' > "$work/engine/ui/Fine.cpp"
  printf '#include "engine/ui/Control.h"\n' > "$work/engine/core/Upward.h"
  out=$(check "$work")
  if ! grep -q "engine includes the game" <<< "$out" || grep -q "library header" <<< "$out" ||
     ! grep -q "engine/core includes a module" <<< "$out" || grep -q "Fine.cpp" <<< "$out"; then
    echo "FAIL the check got the planted engine include or the allowed game includes wrong:"
    echo "$out"
    exit 1
  fi
  echo "layer check catches planted includes"
  exit 0
fi

check "${1:?usage: check_layers.sh SOURCE_ROOT | --self-test}" && echo "layers hold"
