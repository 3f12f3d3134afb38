#!/usr/bin/env bash
# bench/window_start.sh BUILD_DIR: the real window's start-up on a private Xvfb, best of
# five starts of the game in BUILD_DIR on the demo game it built (BUILD_DIR/game; the game
# ends at once without data).  Measures, for each start:
#   first frame  from the exec of the program (the wall clock read by the starting shell
#                right before it execs) to the end of the first present, which the game
#                marks on standard error with TAMSEL_MARK_FIRST_FRAME set;
#   peak memory  the VmHWM of the process half a second after that, while it waits.
# Ends with the goal lines.  Extra arguments go to the game (e.g. nothing, or a renderer
# forced through the environment: TAMSEL_RENDERER=gpu bench/window_start.sh build/bench).
set -euo pipefail
export LC_ALL=C   # a decimal point in $EPOCHREALTIME and awk
build=$1
shift
program=$build/tamsel
starts=5
game=$build/game
[ -x "$program" ] || { echo "window start bench: no program $program" >&2; exit 1; }
[ -f "$game/system.saf" ] || { echo "window start bench: no demo game in $game (target game_data)" >&2; exit 1; }
source "$(dirname "$0")/../tests/start_xvfb.sh"
start_xvfb "window start bench"

# Prints "MS KIB" of one start, "-1 -1" when the game never showed a frame.
measure_start() {
  local run=$1 user="$work/user$1" err="$work/stderr$1" pid mark exec_time kib
  mkdir -p "$user"
  (
    export DISPLAY=":$display" SDL_AUDIODRIVER=dummy TAMSEL_MARK_FIRST_FRAME=1
    echo "$EPOCHREALTIME" >"$work/exec$run"
    exec "$program" --game "$game" --user-dir "$user" "${@:2}"
  ) 2>"$err" &
  pid=$!
  for _ in $(seq 200); do
    grep -q 'first frame presented at' "$err" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  mark=$(sed -n 's/.*first frame presented at \([0-9.]*\).*/\1/p' "$err" | head -n 1)
  kib=-1
  if [ -n "$mark" ]; then
    sleep 0.5
    kib=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo -1)
  fi
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  exec_time=$(cat "$work/exec$run")
  if [ -z "$mark" ]; then
    echo "window start bench: start $run showed no frame:" >&2
    cat "$err" >&2
    echo "-1 -1"
    return
  fi
  awk -v m="$mark" -v e="$exec_time" -v k="$kib" 'BEGIN { printf "%.3f %s\n", (m - e) * 1000, k }'
}

best_ms=-1
best_kib=-1
for run in $(seq "$starts"); do
  read -r ms kib < <(measure_start "$run" "$@")
  printf 'start %d: first frame %s ms after exec, peak memory %s KiB\n' "$run" "$ms" "$kib"
  best_ms=$(awk -v b="$best_ms" -v v="$ms" 'BEGIN { print (v >= 0 && (b < 0 || v < b)) ? v : b }')
  best_kib=$(awk -v b="$best_kib" -v v="$kib" 'BEGIN { print (v >= 0 && (b < 0 || v < b)) ? v : b }')
done

# The goal line of bench/goal_report.h: a negative value was not measured and misses.
goal() {
  awk -v name="$1" -v value="$2" -v unit="$3" -v target="$4" 'BEGIN {
    ok = value >= 0 && value <= target
    printf "goal %s: %.3f %s (target <= %g) %s\n", name, value, unit, target, ok ? "ok" : "miss"
  }'
}
goal window_first_frame_after_exec "$best_ms" ms 150
goal window_peak_memory "$(awk -v k="$best_kib" 'BEGIN { print k < 0 ? -1 : k / 1024 }')" MiB 64
