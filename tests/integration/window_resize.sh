#!/usr/bin/env bash
# The real window under a virtual X server, resized from outside and toggled with F11: the
# visible width follows the window's shape while the design height stays 640, and full
# screen comes and goes without a crash. Skipped where Xvfb is not installed.
set -euo pipefail
GAME=$1
ASSETS=$2
. "$(dirname "$0")/lib/xvfb.sh"
need_xvfb
WORK=$(mktemp -d)
XPID=
GPID=
cleanup() {
  [ -n "$GPID" ] && kill "$GPID" 2> /dev/null || true
  [ -n "$XPID" ] && kill "$XPID" 2> /dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

start_xvfb 141 190 "$WORK"
export DISPLAY=":$DISPLAY_NUMBER"

# Each dump is the helper's cue for its next move; the waits leave it time to act.
cat > "$WORK/script.txt" <<SCRIPT
wait 1.5
dump $WORK/opened.json
wait 2
dump $WORK/resized.json
wait 2
dump $WORK/full.json
wait 2
dump $WORK/back.json
close
SCRIPT

env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 60 \
  "$GAME" --assets "$ASSETS" --data-dir "$WORK/data" --seed 3 --size 1136x640 \
  --script "$WORK/script.txt" > "$WORK/out" 2> "$WORK/log" &
GPID=$!

# The outside world through Xlib and XTest: resize the game's window, then press F11 twice.
status=0
python3 - "$WORK" <<'PY' || status=$?
import ctypes, ctypes.util, os, sys, time
work = sys.argv[1]
x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                             ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

dpy = x11.XOpenDisplay(None)
if not dpy:
    sys.exit("FAIL: cannot open the virtual display")

def named_windows(win):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    kids, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x11.XQueryTree(dpy, win, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids), ctypes.byref(n)):
        return
    for i in range(n.value):
        name = ctypes.c_char_p()
        if x11.XFetchName(dpy, kids[i], ctypes.byref(name)) and name.value:
            yield kids[i], name.value.decode("utf-8", "replace")
        yield from named_windows(kids[i])

def wait_for(name, seconds=20):
    end = time.time() + seconds
    while not os.path.exists(os.path.join(work, name)):
        if time.time() > end:
            sys.exit("FAIL: the game never wrote %s" % name)
        time.sleep(0.05)

def press_f11(window):
    x11.XWarpPointer(dpy, 0, window, 0, 0, 0, 0, 100, 100)  # no window manager: focus follows the pointer
    code = x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(b"F11"))
    xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
    xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
    x11.XSync(dpy, 0)

wait_for("opened.json")
windows = list(named_windows(x11.XDefaultRootWindow(dpy)))
if len(windows) != 1:
    sys.exit("FAIL: expected the game's one window, found %r" % [n for _, n in windows])
window = windows[0][0]
x11.XResizeWindow(dpy, window, 800, 600)
x11.XSync(dpy, 0)
wait_for("resized.json")
press_f11(window)
wait_for("full.json")
press_f11(window)
PY
[ "$status" -eq 0 ] || { cat "$WORK/log" >&2; exit 1; }
wait "$GPID" || status=$?
GPID=
if [ "$status" -ne 0 ]; then
  cat "$WORK/log" >&2
  echo "FAIL: the window run exited $status" >&2
  exit 1
fi

python3 - "$WORK" <<'PY'
import json, sys
work = sys.argv[1]
def d(name): return json.load(open("%s/%s.json" % (work, name)))
opened, resized, full, back = d("opened"), d("resized"), d("full"), d("back")
log = open(work + "/log").read()
problems = []
for name, dump in (("opened", opened), ("resized", resized), ("full", full), ("back", back)):
    if dump["design"]["height"] != 640 or dump["visible"]["height"] != 640:
        problems.append("%s: design %r visible %r" % (name, dump["design"], dump["visible"]))
    if dump["design"]["width"] != opened["design"]["width"]:
        problems.append("%s: the design width moved to %r" % (name, dump["design"]["width"]))
if abs(opened["visible"]["width"] - 1136) > 0.5:
    problems.append("opened 1136x640 but shows %r wide" % opened["visible"]["width"])
# 800x600 holds 640 points high, so 640 * 800 / 600 wide.
if abs(resized["visible"]["width"] - 640 * 800 / 600) > 1:
    problems.append("resized to 800x600 but shows %r wide" % resized["visible"]["width"])
# Full screen on the 1280x800 screen, then back to the 800x600 window.
if abs(full["visible"]["width"] - 640 * 1280 / 800) > 1:
    problems.append("full screen on 1280x800 but shows %r wide" % full["visible"]["width"])
if abs(back["visible"]["width"] - resized["visible"]["width"]) > 1:
    problems.append("F11 again shows %r wide, not the window's %r" % (back["visible"]["width"], resized["visible"]["width"]))
if "cannot toggle full screen" in log:
    problems.append("full screen refused: " + [l for l in log.splitlines() if "full screen" in l][0])
if problems:
    print("FAIL: " + "; ".join(problems), file=sys.stderr)
    sys.exit(1)
print("window resize: %g, %g, full %g, back %g points wide" % (opened["visible"]["width"], resized["visible"]["width"],
                                                             full["visible"]["width"], back["visible"]["width"]))
PY
