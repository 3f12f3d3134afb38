#!/usr/bin/env bash
# frame_sdl_smoke.sh PROGRAM [idle SECONDS]: runs the frame smoke program on a private
# Xvfb.  Without arguments it compares the headless and the SDL screens; `idle S`
# measures the CPU used while waiting for a click.
set -euo pipefail
program=$1
shift
mode=${1:-compare}
source "$(dirname "$0")/../start_xvfb.sh"
start_xvfb "frame sdl smoke"
DISPLAY=":$display" SDL_AUDIODRIVER=dummy timeout 120 "$program" "$mode" "${@:2}"
