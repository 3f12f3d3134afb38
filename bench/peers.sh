#!/usr/bin/env bash
# bench/peers.sh BUILD_DIR: tamsel beside the two open engines of its genre packaged by
# Debian, ONScripter and Ren'Py (scripts/install-deps --bench installs them), each playing
# the same minimal game from bench/peers/ (an 800 × 600 picture, three lines of Japanese
# text typed, a click), on one private Xvfb, in interleaved rounds; the best of each figure
# is kept.  Measured from outside by bench_tools/peer_probe, the same way for all three:
# exec to the first changed screen and to the first screen showing the picture, CPU share
# while the text is typed and while waiting for the click (10 s), peak resident memory.
# tamsel plays its own start (the logo, which is the picture, and the title, whose start
# item the probe clicks) and then the story; the demo game's interface pictures are used.
# Ends with the goal lines (ratios against ONScripter in the same run).  A peer that is not
# installed is left out and its goals miss.
set -euo pipefail
export LC_ALL=C
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
probe=$build/bench_tools/peer_probe
rounds=${PEER_ROUNDS:-3}
colour=3C8CB4
[ -x "$probe" ] && [ -x "$build/tamsel" ] || { echo "peers bench: build $build first (tamsel, peer_probe)" >&2; exit 1; }
[ -f "$build/game/system.saf" ] || { echo "peers bench: no demo game in $build/game (target game_data)" >&2; exit 1; }
source "$here/../tests/start_xvfb.sh"
start_xvfb "peers bench"
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf

# The three games, each with the same picture.
"$probe" --picture "$colour" "$work/pic.png"
mkdir -p "$work/ons" "$work/rpy/game" "$work/tamsel-game/script"
iconv -f UTF-8 -t CP932 "$here/peers/onscripter/0.txt" >"$work/ons/0.txt"
cp "$work/pic.png" "$work/ons/pic.png"
cp "$font" "$work/ons/default.ttf"
cp "$here/peers/renpy/game/script.rpy" "$work/rpy/game/"
cp "$work/pic.png" "$work/rpy/game/pic.png"
cp "$font" "$work/rpy/game/ipag.ttf"
mkdir -p "$work/site"
cp "$here/peers/renpy/sitecustomize.py" "$work/site/"
cp "$build/game/system.saf" "$work/tamsel-game/"
cp -r "$build/game_stage/script" "$work/tamsel-game/script/data"
cp -r "$build/game_stage/sound" "$work/tamsel-game/script/sound"
rm -f "$work/tamsel-game/script/data/brand".*
cp "$work/pic.png" "$work/tamsel-game/script/data/brand.png"
cp "$work/pic.png" "$work/tamsel-game/script/data/PIC0000.png"
iconv -f UTF-8 -t CP932 "$here/peers/tamsel/_start.txt" >"$work/tamsel-game/script/data/_start.txt"

echo "Ren'Py runs with bench/peers/renpy/sitecustomize.py on its PYTHONPATH (its process only): Debian 12's"
echo "  Ren'Py 8.0 gives AST nodes end positions before their start, which Python 3.11 refuses; it moves them."

# run NAME PROBE-ARGS... : one measured run, its figures appended to $work/NAME.
run() {
  local name=$1
  shift
  local figures
  if figures=$(cd "$work" && DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$probe" "$@" 2>>"$work/$name.log"); then
    echo "$figures" >>"$work/$name"
    echo "$name: $figures"
  else
    echo "$name: no picture seen ($figures); the end of its output:" >&2
    tail -n 5 "$work/$name.log" >&2
  fi
}
have_ons=0; command -v /usr/games/onscripter >/dev/null && have_ons=1
have_rpy=0; command -v /usr/games/renpy >/dev/null && have_rpy=1
echo "figures per run: first_change_ms first_picture_ms typing_cpu_% idle_cpu_% peak_KiB"
# tamsel plays the minimal game as the other two do: the picture shown at once (fast
# graphics: no fade in, as ONScripter's "bg ...,1" and Ren'Py's "scene" without a
# transition) and the text typed at 40 ms a character (the slow speed; ONScripter's
# setwindow speed 40 and Ren'Py's 25 characters a second).
for round in $(seq "$rounds"); do
  mkdir -p "$work/user$round"
  printf '[tamsel]\r\nDisplaySpeed=1\r\nMessageWait=3\r\n' >"$work/user$round/tamsel.ini"
  # The title's start item (title menu 520,300 of the demo layout, second row, its middle).
  run tamsel "$colour" --click 644,368 -- "$build/tamsel" --game "$work/tamsel-game" --user-dir "$work/user$round"
  [ $have_ons -eq 1 ] && run onscripter "$colour" -- /usr/games/onscripter -r "$work/ons"
  [ $have_rpy -eq 1 ] && PYTHONPATH="$work/site" run renpy "$colour" -- /usr/games/renpy "$work/rpy"
done

# best NAME COLUMN: the smallest non-negative value of that column, -1 when none.
best() {
  [ -f "$work/$1" ] || { echo -1; return; }
  awk -v c="$2" '$c >= 0 && (b == "" || $c < b) { b = $c } END { print (b == "" ? -1 : b) }' "$work/$1"
}
for name in tamsel onscripter renpy; do
  printf '%-10s first change %8s ms, first picture %8s ms, typing CPU %6s %%, idle CPU %6s %%, peak %8s KiB\n' \
    "$name" "$(best $name 1)" "$(best $name 2)" "$(best $name 3)" "$(best $name 4)" "$(best $name 5)"
done
# goal NAME TAMSEL PEER TARGET: the ratio tamsel / peer, at most TARGET.
goal() {
  awk -v name="$1" -v t="$2" -v p="$3" -v target="$4" 'BEGIN {
    ok = t >= 0 && p > 0
    ratio = ok ? t / p : -1
    printf "goal %s: %.3f x (target <= %g) %s\n", name, ratio, target, (ok && ratio <= target) ? "ok" : "miss"
  }'
}
goal peers_first_frame_vs_onscripter_picture "$(best tamsel 1)" "$(best onscripter 2)" 0.8
goal peers_peak_memory_vs_onscripter "$(best tamsel 5)" "$(best onscripter 5)" 1.0
goal peers_idle_cpu_vs_onscripter "$(best tamsel 4)" "$(best onscripter 4)" 0.5
goal peers_typing_cpu_vs_onscripter "$(best tamsel 3)" "$(best onscripter 3)" 0.5
