# For the real-window scripts: a virtual X server on a display nobody else uses.

# Ends the script as skipped where Xvfb is not installed.
need_xvfb() {
  if ! command -v Xvfb > /dev/null; then
    echo "SKIP: no Xvfb here; the window test needs a virtual X server"
    exit 0
  fi
}

# start_xvfb FIRST LAST LOGDIR: the first free display of FIRST..LAST in DISPLAY_NUMBER, the
# server's pid in XPID (the caller's cleanup kills it). Scripts that run at the same time
# take apart ranges.
start_xvfb() {
  local n
  DISPLAY_NUMBER=
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NUMBER=$n; break; }
  done
  if [ -z "$DISPLAY_NUMBER" ]; then
    echo "FAIL: no free display between $1 and $2" >&2
    exit 1
  fi
  Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x800x24 -nolisten tcp > "$3/xvfb.log" 2>&1 &
  XPID=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && return 0
    sleep 0.1
  done
}

# xvfb_scratch: WORK, a scratch folder, and XPID for the server start_xvfb starts; the
# server is killed and the folder removed at exit.
xvfb_scratch() {
  WORK=$(mktemp -d)
  XPID=
  trap '{ [ -n "$XPID" ] && kill "$XPID" 2> /dev/null; } || true; rm -rf "$WORK"' EXIT
}
