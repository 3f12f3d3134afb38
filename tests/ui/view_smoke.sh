#!/usr/bin/env bash
# view_smoke.sh NAME PROGRAM: runs a dialog view's smoke program on a private Xvfb
# (tests/start_xvfb.sh); NAME heads its messages.
set -euo pipefail
name=$1 program=$2
source "$(dirname "$0")/../start_xvfb.sh"
start_xvfb "$name"
DISPLAY=":$display" SDL_AUDIODRIVER=dummy timeout 60 "$program"
