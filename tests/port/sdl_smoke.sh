#!/usr/bin/env bash
# sdl_smoke.sh PROGRAM: runs the SDL smoke program on a private Xvfb (tests/start_xvfb.sh),
# then its audio checks on SDL's dummy and disk drivers.
set -euo pipefail
program=$1
source "$(dirname "$0")/../start_xvfb.sh"
start_xvfb "sdl smoke"

DISPLAY=":$display" SDL_AUDIODRIVER=dummy timeout 60 "$program" video
DISPLAY=":$display" SDL_AUDIODRIVER=dummy timeout 60 "$program" menubar
DISPLAY=":$display" SDL_AUDIODRIVER=dummy TAMSEL_RENDERER=gpu timeout 60 "$program" menubar
DISPLAY=":$display" SDL_AUDIODRIVER=dummy timeout 60 "$program" renderer
DISPLAY=":$display" SDL_AUDIODRIVER=dummy timeout 60 "$program" quit
DISPLAY=":$display" SDL_AUDIODRIVER=dummy timeout 60 "$program" changes
# A bare Xvfb has no window manager to resize a window going full screen, so an OpenGL
# drawable keeps the window's size; SDL's software renderer draws SDL's own idea of the
# window, which is what the letterbox geometry needs checking against.
DISPLAY=":$display" SDL_AUDIODRIVER=dummy TAMSEL_RENDERER=software timeout 60 "$program" fullscreen
SDL_AUDIODRIVER=dummy timeout 30 "$program" audio
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" timeout 30 "$program" audio "$work/mix.raw"
