#!/usr/bin/env bash
# save_dialog_smoke.sh PROGRAM: runs the save dialog's view smoke program on a private Xvfb.
set -euo pipefail
program=$1
source "$(dirname "$0")/../start_xvfb.sh"
start_xvfb "save dialog smoke"
DISPLAY=":$display" SDL_AUDIODRIVER=dummy timeout 60 "$program"
