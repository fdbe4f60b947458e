# For the headless scripts: a scratch folder, the launch of one scripted run, and checks
# written in Python against its dumps (see dumps.py). Expects GAME and ASSETS to be set.

LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Where the start screen's button and a dialog's buttons sit on the 1136 x 640 window (the
# 600 x 400 panel is centred, its button row 82.5 above the panel's foot).
START="568 213"
ONE="568 202.5"
CANCEL="488 202.5"
CONFIRM="648 202.5"

fail() { echo "FAIL: $*" >&2; exit 1; }

# WORK: a scratch folder, gone at exit unless KEEP is set.
scratch_work() {
  WORK=$(mktemp -d)
  trap '[ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT
  export WORK ASSETS
}

# play NAME SCRIPT FLAGS...: one headless run of SCRIPT (printf escapes; @ stands for
# $WORK/NAME.), its output in $WORK/NAME.out and .log.
play() {
  local name=$1 script=$2
  shift 2
  printf '%b' "$script" | sed "s#@#$WORK/$name.#g" > "$WORK/$name.script"
  "$GAME" --headless --assets "$ASSETS" --script "$WORK/$name.script" "$@" > "$WORK/$name.out" 2> "$WORK/$name.log" \
    || { cat "$WORK/$name.log" >&2; fail "$name: exit code $?"; }
}

# check PYTHON_CODE MESSAGE: runs the code after dumps.py's helpers and the script's own
# CHECK_PRELUDE, if it sets one.
check() {
  PYTHONPATH="$LIB_DIR" python3 -c "
from dumps import *
${CHECK_PRELUDE:-}
$1
" || fail "$2"
}

# centre DUMP NAME [TEXT]: the world centre of the first node called NAME (with TEXT), "X Y".
centre() {
  PYTHONPATH="$LIB_DIR" python3 -c "
import sys
from dumps import box_centre, first_node
print(*box_centre(first_node(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else '')))" "$@"
}
