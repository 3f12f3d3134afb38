#!/usr/bin/env bash
# settings_dialogs_smoke.sh PROGRAM: runs the settings dialogs' view smoke program on a
# private Xvfb.
set -euo pipefail
program=$1
source "$(dirname "$0")/../start_xvfb.sh"
start_xvfb "settings dialogs smoke"
DISPLAY=":$display" SDL_AUDIODRIVER=dummy timeout 60 "$program"
