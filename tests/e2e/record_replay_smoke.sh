#!/usr/bin/env bash
# record_replay_smoke.sh TAMSEL GAME_DIR: a session of the real game in its SDL window on
# a private Xvfb (tests/start_xvfb.sh), played with real X input events (xdotool, through
# the XTEST extension) and recorded with --record, then the recorded input script replayed
# headless.  Both runs write a trace; they must be the same, event for event and field for
# field, except each event's "frame":
#   - the window run waits real time for the player at every wait (the replay's `sync`
#     skips that time), and its timed holds (the logo, the notice) count wall-clock
#     milliseconds against the frames the machine managed, while the replay's clock is
#     virtual: the same event comes at another frame number;
#   - everything else (which event, in which order, names, texts, pages, read flags, how a
#     page ended, slots, fade lengths in frames) comes from the game's logic and the
#     recorded input alone, so it must not differ.
# The quick save of both runs is compared too: the same page, variables and thumbnail
# picture (the window shows the same back buffer the headless run keeps).
# The session: the title's start item, pages advanced by a tap (press and release at
# once), by the Enter key and by a click after a right click hid and showed the window again, the back log opened from its
# button and left with a right click, a quick save from the message window's button, the
# pointer moved at the last wait; then a terminate signal ends the game in order.
set -euo pipefail
tamsel=$1
game=$2
command -v xdotool >/dev/null || { echo "record/replay smoke: xdotool is not installed (scripts/install-deps)" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "record/replay smoke: sqlite3 is not installed (scripts/install-deps)" >&2; exit 1; }
source "$(dirname "$0")/../start_xvfb.sh"
start_xvfb "record/replay smoke"
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy

fail() {
  echo "record/replay smoke: FAILED: $1" >&2
  for f in window.err replay.err; do [ -s "$work/$f" ] && { echo "--- $f" >&2; cat "$work/$f" >&2; }; done
  [ -f "$work/recorded.in" ] && { echo "--- recorded.in" >&2; cat "$work/recorded.in" >&2; }
  exit 1
}

mkdir -p "$work/window-user" "$work/replay-user"
trace="$work/window.jsonl"
"$tamsel" --game "$game" --user-dir "$work/window-user" --record "$work/recorded.in" --trace "$trace" \
  >/dev/null 2>"$work/window.err" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' ERR

# How many events of kind $1 the window run has traced so far.
count() { local n; n=$(grep -c "\"ev\":\"$1\"" "$trace" 2>/dev/null) || true; echo "${n:-0}"; }
# Waits (at most 30 s) until the window run has traced $2 events of kind $1, then lets
# half a second pass so that the game is waiting for the player when the input comes.
await() {
  for _ in $(seq 300); do
    if [ "$(count "$1")" -ge "$2" ]; then sleep 0.5; return 0; fi
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for event '$1' number $2"
    sleep 0.1
  done
  fail "no event '$1' number $2 within 30 s"
}

await scenario 1
window=$(xdotool search --class tamsel | head -n 1)
[ -n "$window" ] || fail "no window of class tamsel"
menu_bar=$(( $(xwininfo -id "$window" | sed -n 's/^ *Height: //p') - 600 ))

# Screen coordinates of the game (800 x 600 below the menu bar) as the window's.
move() { xdotool mousemove --window "$window" "$1" $(( $2 + menu_bar )); sleep 0.1; }
# A press held for a tenth of a second, as a player's click.
click() { move "$1" "$2"; xdotool mousedown "${3:-1}"; sleep 0.1; xdotool mouseup "${3:-1}"; }
key() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
# A click whose press and release come at once, as a touchpad's tap gives them: both
# within one frame, which must still count as a click.
tap() { move "$1" "$2"; xdotool click 1; }

# The title fades its items in over 16 frames after the scenario begins; a click before
# they stand would be lost in the window and, at a frame of another wall time, maybe not in
# the replay, so it comes well after them even on a loaded machine.
sleep 2
click 600 360                        # "start"
await text 1; tap 400 300
await text 2; key Return
await text 3; click 400 300 3        # a right click hides the message window...
sleep 0.5; click 400 300 3           # ...and the next shows it again
sleep 0.5; click 400 300
await text 4; click 776 452          # the back log's button
await backlog 1; click 400 300 3     # leave it
await text 4; click 776 524          # quick save; its notice holds for two seconds
await save 1; sleep 2
click 400 300
await text 5; move 500 200
sleep 0.5
kill -TERM "$pid"
trap - ERR
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the window run ended with code $status after the terminate signal"

grep -q '^press LButton' "$work/recorded.in" || fail "the recording holds no click"
grep -q '^press Enter' "$work/recorded.in" || fail "the recording holds no Enter key"
grep -q '^press RButton' "$work/recorded.in" || fail "the recording holds no right click"
[ "$(count text)" -ge 5 ] || fail "the window run showed fewer than five messages"
[ "$(count backlog)" -eq 1 ] || fail "the window run opened the back log $(count backlog) times"
[ "$(count save)" -eq 1 ] || fail "the window run saved $(count save) times"

timeout 120 "$tamsel" --headless --game "$game" --user-dir "$work/replay-user" --input "$work/recorded.in" \
  --trace "$work/replay.jsonl" >/dev/null 2>"$work/replay.err" || fail "the replay ended with code $?"

# The menu bar's rows (`menu_rows`, `menu_row`) are told only where a bar is drawn: the
# window run has them, the headless replay cannot.
without_frames() { grep -v '^{"ev":"menu_row' "$1" | sed -E 's/,"frame":[0-9]+//'; }
if ! diff <(without_frames "$trace") <(without_frames "$work/replay.jsonl") >"$work/trace.diff"; then
  cat "$work/trace.diff" >&2
  fail "the replay's trace differs from the window run's (< window, > replay)"
fi
# The frame numbers differ (see above), so the check above removed something: make sure
# both traces have it on every line, or a renamed field would pass unnoticed.
for t in "$trace" "$work/replay.jsonl"; do
  ! grep -qv '^{"ev":"[a-z_]*","frame":[0-9][0-9]*[,}]' "$t" || fail "a line of $t has no frame after its event name"
done

quick_save() {
  sqlite3 -batch -readonly "$1/save.dat" \
    "SELECT number, hex(substr(header, 57)), hex(value_data) FROM entry ORDER BY number;"
}
window_save=$(quick_save "$work/window-user")
[ -n "$window_save" ] || fail "the window run's save.dat holds no entry"
[ "$window_save" = "$(quick_save "$work/replay-user")" ] || fail "the two runs' saved slots differ"
echo "record/replay smoke: $(wc -l <"$trace") events the same in the window run and the replay"
