#!/usr/bin/env bash
# The fuzz build stays buildable: one target, with the whole game and engine under it, built
# by clang with libFuzzer (where the everyday build uses another compiler, clang-only errors
# go unseen), then run over its seed corpus.
#   fuzz_build.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
SRC=$1
BUILD=$2
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$SRC" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "${launcher[@]}" > "$BUILD.configure.log" 2>&1 || { cat "$BUILD.configure.log"; exit 1; }
cmake --build "$BUILD" -j 4 --target fuzz_stored_player
# New finds go to the first folder given: the build's, never the repository's seed corpus.
mkdir -p "$BUILD/corpus/stored_player"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$BUILD/fuzz/fuzz_stored_player" -runs=5000 "$BUILD/corpus/stored_player" \
  "$SRC/fuzz/corpus/stored_player"
