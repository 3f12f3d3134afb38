# tests/start_xvfb.sh — sourced by the smoke scripts: `start_xvfb NAME` starts a private
# Xvfb on a free display it picks itself (16:9, so full screen shows bars left and right),
# sets $display and $work (a scratch folder), and stops both when the script exits.  Fails
# with a clear message, never hangs, when Xvfb is missing or does not come up.
start_xvfb() {
  local name=$1
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "$name: Xvfb is not installed (scripts/install-deps installs it)" >&2
    exit 1
  fi
  work=$(mktemp -d)
  xvfb_pid=
  trap 'if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi; rm -rf "$work"' EXIT
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "$name: Xvfb exited at start:" >&2; cat "$work/xvfb.log" >&2; exit 1
    fi
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "$name: Xvfb did not come up within 10 s" >&2; exit 1
  fi
  display=$(head -n 1 "$work/display")
}
