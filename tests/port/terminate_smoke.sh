#!/usr/bin/env bash
# terminate_smoke.sh TAMSEL MAKE_TEST_GAME: the real game (the small test game, waiting
# at its title) on a private Xvfb.  While it runs, a second
# instance with the same user folder sees the lock and leaves at once with code 0; a
# SIGTERM then ends the game in order (exit code 0, within a few seconds), and the lock is
# free again for the next start.  (SIGINT takes the same road, but a background job of a
# script starts with SIGINT ignored, which SDL leaves alone, so it is not sent here.)
set -euo pipefail
tamsel=$1
make_test_game=$2
source "$(dirname "$0")/../start_xvfb.sh"
start_xvfb "terminate smoke"
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
user="$work/user"
game_dir="$work/game"
"$make_test_game" "$game_dir"
fail() { echo "terminate smoke: FAILED: $1" >&2; [ -f "$work/game.log" ] && cat "$work/game.log" >&2; exit 1; }

# Whether the game ($game) holds the lock, read from /proc/locks.  Probing with flock(1)
# would take the lock for a moment, and a game starting in that moment would see
# "another instance" and leave.
game_holds_lock() {
  local inode
  inode=$(stat -c %i "$user/tamsel.lock" 2>/dev/null) || return 1
  grep -qE "^[0-9]+: FLOCK +ADVISORY +WRITE +$game [0-9a-f]+:[0-9a-f]+:$inode " /proc/locks
}

# Starts the game in the background ($game), and waits until it holds the lock.
start_game() {
  "$tamsel" --user-dir "$user" --game "$game_dir" >"$work/game.log" 2>&1 &
  game=$!
  for _ in $(seq 100); do
    game_holds_lock && return 0
    kill -0 "$game" 2>/dev/null || fail "the game ended at start"
    sleep 0.1
  done
  fail "the game did not take the instance lock within 10 s"
}

# Sends SIGNAL and expects the game to end with code 0 within 5 s.
end_game_with() {
  kill "-$1" "$game"
  for _ in $(seq 50); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game" 2>/dev/null; then
    kill -KILL "$game"
    fail "SIG$1 did not end the game within 5 s"
  fi
  local status=0
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || fail "the game ended with code $status after SIG$1"
}

start_game
second=0
timeout 10 "$tamsel" --user-dir "$user" --game "$game_dir" >"$work/second.log" 2>&1 || second=$?
[ "$second" -eq 0 ] || fail "a second instance ended with code $second, not 0"
grep -q "another instance is running" "$work/second.log" || fail "the second instance did not see the lock"
end_game_with TERM
flock -n "$user/tamsel.lock" true || fail "the lock is still held after the game ended"

start_game  # the freed lock lets the next start through
end_game_with TERM
echo "terminate smoke: ok"
