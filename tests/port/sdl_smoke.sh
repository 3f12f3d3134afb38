#!/usr/bin/env bash
# sdl_smoke.sh PROGRAM: runs the SDL smoke program on a private Xvfb (a free display that
# Xvfb picks itself), then its audio checks on SDL's dummy and disk drivers.  Fails with a
# clear message, never hangs, when Xvfb is missing or does not come up.
set -euo pipefail
program=$1
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "sdl smoke: Xvfb is not installed (scripts/install-deps installs it)" >&2
  exit 1
fi
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A 16:9 screen, so full screen shows the 4:3 picture with bars left and right.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "sdl smoke: Xvfb exited at start:" >&2; cat "$work/xvfb.log" >&2; exit 1
  fi
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "sdl smoke: Xvfb did not come up within 10 s" >&2; exit 1
fi
display=$(head -n 1 "$work/display")

DISPLAY=":$display" SDL_AUDIODRIVER=dummy timeout 60 "$program" video
# A bare Xvfb has no window manager to resize a window going full screen, so an OpenGL
# drawable keeps the window's size; SDL's software renderer draws SDL's own idea of the
# window, which is what the letterbox geometry needs checking against.
DISPLAY=":$display" SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software timeout 60 "$program" fullscreen
SDL_AUDIODRIVER=dummy timeout 30 "$program" audio
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" timeout 30 "$program" audio "$work/mix.raw"
