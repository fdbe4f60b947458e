#!/usr/bin/env bash
# The JNI contract test: compiles the app's Java classes (hosts/jvm) and the test
# (tests/jvm), then runs a real JVM on the game's shared library twice: with the app's
# classes, and without them. Checked JNI is on, and any warning it prints fails the run.
# Usage: jni_contract.sh JAVAC JAVA LIBRARY_DIR ASSET_DIR SOURCE_ROOT WORK_DIR
set -u
if [ $# -ne 6 ]; then
  echo "usage: $0 JAVAC JAVA LIBRARY_DIR ASSET_DIR SOURCE_ROOT WORK_DIR" >&2
  exit 2
fi
javac=$1 java=$2 libdir=$3 assets=$4 root=$5 work=$6

if [ ! -f "$libdir/libfishgame.so" ]; then
  echo "FAIL no game library at $libdir/libfishgame.so" >&2
  exit 1
fi
if [ ! -d "$assets/configs" ]; then
  echo "FAIL no generated assets at $assets (build the assets target)" >&2
  exit 1
fi

rm -rf "$work"
mkdir -p "$work/all" "$work/no-host"
mapfile -t sources < <(find "$root/hosts/jvm" "$root/tests/jvm" -name '*.java' | sort)
if ! "$javac" -encoding UTF-8 -Xlint:all -Werror -d "$work/all" "${sources[@]}"; then
  echo "FAIL javac" >&2
  exit 1
fi
# Without the app: only the native callbacks' class and the test itself.
(cd "$work/all" && cp --parents org/quobrin/game/fish/JavaCallJni.class org/quobrin/game/fish/testhook/*.class \
  "$work/no-host/")

status=0
for mode in host no-host; do
  classes=$work/all
  [ "$mode" = no-host ] && classes=$work/no-host
  log=$work/$mode.log
  # The game's log lines stay on stderr beside the JVM's; both go to the log.
  # FISH_JVM_PRELOAD: a sanitizer runtime must be loaded before the JVM loads the library.
  LD_PRELOAD=${FISH_JVM_PRELOAD:-} SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
    "$java" -Xcheck:jni -XX:ErrorFile="$work/hs_err_%p.log" -Dfile.encoding=UTF-8 -Dstdout.encoding=UTF-8 \
    -Djava.library.path="$libdir" -cp "$classes" org.quobrin.game.fish.testhook.JniContractTest "$mode" "$assets" \
    > "$log" 2>&1
  rc=$?
  failed=0
  if [ $rc -ne 0 ]; then
    echo "FAIL $mode: exit $rc"
    failed=1
  fi
  if grep -q "WARNING in native method\|FATAL ERROR in native method" "$log"; then
    echo "FAIL $mode: checked JNI complained"
    failed=1
  fi
  grep -h "^FAIL\|checks,\|WARNING in native method\|FATAL ERROR in native method" "$log"
  if [ $failed -ne 0 ]; then
    status=1
    echo "--- $log (last 60 lines)"
    tail -n 60 "$log"
  fi
done
exit $status
