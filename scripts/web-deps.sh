#!/usr/bin/env bash
# Builds the browser build's libraries with emcc from Debian's source packages, once, into a
# cache outside the build tree keyed by the package versions, the compiler and the recipe.
# Prints the installed prefix on the last line of stdout; progress goes to stderr.
#   scripts/web-deps.sh           build when missing, print the prefix
#   scripts/web-deps.sh --key     print the cache key only
# The prefix's env.sh sets what emcc needs to build against it (EM_CACHE, NODE_PATH).
# FISHGAME_WEB_CACHE overrides the cache folder; JOBS the parallel jobs.
set -euo pipefail

# Raise when the build steps or options below change, so that caches made before rebuild.
RECIPE=1
SOURCES=(libsdl2 libsdl2-image libsdl2-mixer freetype libsdl2-ttf chipmunk sqlite3 pugixml rapidjson)
CACHE_ROOT=${FISHGAME_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fishgame-web}
JOBS=${JOBS:-$(nproc)}

say() { echo "web-deps: $*" >&2; }
die() { say "$*"; exit 1; }

command -v emcc > /dev/null || die "emcc is missing (scripts/setup.sh installs emscripten)"
EM_VERSION=$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null || emcc --version | head -n 1)
EM_VERSION=${EM_VERSION//\"/}

dscs=$(apt-get source --print-uris "${SOURCES[@]}" 2>/dev/null | awk '$2 ~ /\.dsc$/ { print $2 }' || true)
[ "$(echo "$dscs" | grep -c . || true)" -eq ${#SOURCES[@]} ] ||
  die "apt cannot list the source packages ${SOURCES[*]}; scripts/setup.sh adds the deb-src entry"
KEY=$( { echo "recipe $RECIPE"; echo "$EM_VERSION"; echo "$dscs"; } | sha256sum | cut -c1-16)
if [ "${1:-}" = "--key" ]; then
  echo "$KEY"
  exit 0
fi

PREFIX="$CACHE_ROOT/$KEY"
export EM_CACHE="$CACHE_ROOT/emcache-$EM_VERSION"
# The packaged node does not search Debian's own module folder, where emcc's acorn lives.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
mkdir -p "$CACHE_ROOT"

# One builder at a time; a second caller waits and then finds the prefix made.
exec 9> "$CACHE_ROOT/lock"
flock 9

# Debian's emscripten cache is frozen and read-only; emcc works from a writable copy.
if [ ! -e "$EM_CACHE/.copied" ]; then
  say "copying emscripten's cache to $EM_CACHE"
  rm -rf "$EM_CACHE"
  cp -a /usr/share/emscripten/cache "$EM_CACHE.part"
  rm -f "$EM_CACHE.part/cache.lock"
  touch "$EM_CACHE.part/.copied"
  mv "$EM_CACHE.part" "$EM_CACHE"
fi

if [ -e "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi
# Under the lock no other build runs: what a killed one left behind goes.
rm -rf "$CACHE_ROOT"/work-* "$CACHE_ROOT"/*.part

start=$(date +%s)
WORK="$CACHE_ROOT/work-$KEY"
STAGE="$PREFIX.part"
rm -rf "$WORK" "$STAGE"
mkdir -p "$WORK/src" "$STAGE"
LOG="$WORK/build.log"
say "building the browser libraries into $PREFIX (about 6 minutes, log: $LOG)"

run() { "$@" >> "$LOG" 2>&1 || { tail -n 40 "$LOG" >&2; die "failed: $*"; }; }

cd "$WORK/src"
run apt-get source --download-only "${SOURCES[@]}"
for dsc in $dscs; do
  run dpkg-source --no-check -x "$dsc"
done
srcdir() { find "$WORK/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

# Every library is static; the toolchain's search mode must see the prefix (root path),
# or SDL2_ttf's configure finds neither SDL2 nor FreeType.
cmake_lib() {
  local name=$1 dir=$2
  shift 2
  say "  $name"
  run emcmake cmake -S "$dir" -B "$WORK/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$STAGE" -DCMAKE_PREFIX_PATH="$STAGE" -DCMAKE_FIND_ROOT_PATH="$STAGE" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  run cmake --build "$WORK/build-$name" -j "$JOBS"
  run cmake --install "$WORK/build-$name"
}

cmake_lib SDL2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib SDL2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
# With the stb backend nothing links libpng or libjpeg, yet the installed config asks for them.
sed -i -E '/find_dependency\((PNG|JPEG)\)/d; /find_package\((PNG|JPEG)/d' \
  "$STAGE"/lib/cmake/SDL2_image/SDL2_image-config.cmake 2>/dev/null || true
cmake_lib SDL2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_VORBIS_STB=OFF
cmake_lib SDL2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_SAMPLES=OFF
cmake_lib chipmunk "$(srcdir chipmunk)" -DBUILD_DEMOS=OFF -DFORCE_CLANG_BLOCKS=OFF \
  -DBUILD_SHARED=OFF -DBUILD_STATIC=ON -DINSTALL_STATIC=ON
cmake_lib pugixml "$(srcdir pugixml)" -DPUGIXML_BUILD_TESTS=OFF

# Debian's SQLite source has no amalgamation: host tools make the one file, emcc compiles it.
say "  sqlite3"
sq=$(srcdir sqlite3)
mkdir -p "$WORK/build-sqlite3"
(cd "$WORK/build-sqlite3" && run "$sq/configure" --disable-tcl && run make sqlite3.c)
run emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
  -c "$WORK/build-sqlite3/sqlite3.c" -o "$WORK/build-sqlite3/sqlite3.o"
run emar rcs "$STAGE/lib/libsqlite3.a" "$WORK/build-sqlite3/sqlite3.o"
cp "$WORK/build-sqlite3/sqlite3.h" "$WORK/build-sqlite3/sqlite3ext.h" "$STAGE/include/"

say "  rapidjson"
cp -r "$(srcdir rapidjson)/include/rapidjson" "$STAGE/include/"

cat > "$STAGE/env.sh" <<ENV
export EM_CACHE="$EM_CACHE"
export NODE_PATH="$NODE_PATH"
ENV
echo "$KEY" > "$STAGE/.complete"
mv "$STAGE" "$PREFIX"
rm -rf "$WORK"
say "done in $(( $(date +%s) - start )) s: $(du -sh "$PREFIX" | cut -f1) in $PREFIX"
echo "$PREFIX"
