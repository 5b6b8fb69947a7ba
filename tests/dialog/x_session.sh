# Shared by the window tests, sourced: a temporary folder, the program and the X server ended on
# every path, failure reports with the console so far, polling, and an X server of the test's own.
# The sourcing script sets `patience`, the seconds a poll may wait.

tmp=$(cd "$(mktemp -d)" && pwd -P)
xvfb_pid=""
kestrin_pid=""
cleanup() {
  [ -n "$kestrin_pid" ] && kill "$kestrin_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$tmp/out" ]; then echo "--- console so far:" >&2; cat "$tmp/out" >&2; fi
  if [ -n "$xvfb_pid" ]; then echo "--- X server ${DISPLAY:-}:" >&2; cat "$tmp/xvfb.log" >&2; fi
  exit 1
}

# Polls a command every 100 ms until it succeeds or `patience` seconds have passed.
eventually() {
  local i
  for ((i = 0; i < patience * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Starts an X server of a WxH screen on a free display and waits until it answers. With
# -noreset the server keeps running as it is when its last client leaves, as the probe below
# does right before the program under test connects, instead of resetting in between.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb_pid=$!
  display_ready() { grep -q '^[0-9]' "$tmp/display"; }
  eventually display_ready || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$tmp/display")"
  display_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }
  eventually display_answers || fail "the X server on $DISPLAY does not answer"
}
