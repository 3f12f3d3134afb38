#!/usr/bin/env bash
# frame_sdl_smoke.sh PROGRAM [idle SECONDS]: runs the frame smoke program on a private
# Xvfb (a free display that Xvfb picks itself).  Without arguments it compares the
# headless and the SDL screens; `idle S` measures the CPU used while waiting for a click.
set -euo pipefail
program=$1
shift
mode=${1:-compare}
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "frame sdl smoke: Xvfb is not installed (scripts/install-deps installs it)" >&2
  exit 1
fi
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "frame sdl smoke: Xvfb exited at start:" >&2; cat "$work/xvfb.log" >&2; exit 1
  fi
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "frame sdl smoke: Xvfb did not come up within 10 s" >&2; exit 1
fi
display=$(head -n 1 "$work/display")
DISPLAY=":$display" SDL_AUDIODRIVER=dummy timeout 120 "$program" "$mode" "${@:2}"
