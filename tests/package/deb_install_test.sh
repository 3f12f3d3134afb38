#!/usr/bin/env bash
# deb_install_test.sh BUILD: makes the Debian package of the build folder BUILD with cpack,
# unpacks it into a scratch root with dpkg -x (the files land where installing the package
# would put them, under usr/), and checks the installation: the three programs, the demo
# game, the desktop entry and the icon are there, the package names its libraries, the
# installed tamsel finds its game without --game and plays it headless to the frame limit
# (exit 3; without its game it would end with 1), and the installed game lints clean.
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "deb_install_test: $*" >&2; exit 1; }

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $scratch/out"
deb=${debs[0]}
depends=$(dpkg-deb --field "$deb" Depends)
for library in libsdl2 libsqlite3 libfreetype libvorbisfile; do
  [[ $depends == *"$library"* ]] || fail "the package does not depend on $library (Depends: $depends)"
done

root=$scratch/root
dpkg -x "$deb" "$root"
for file in usr/bin/tamsel usr/bin/saftool usr/bin/tamsel-script \
            usr/share/tamsel/game/system.saf usr/share/tamsel/game/script.saf usr/share/tamsel/game/sound.saf \
            usr/share/applications/tamsel.desktop usr/share/icons/hicolor/128x128/apps/tamsel.png; do
  [ -e "$root/$file" ] || fail "the package lacks $file"
done
grep -qx 'Exec=tamsel' "$root/usr/share/applications/tamsel.desktop" || fail "the desktop entry does not start tamsel"

set +e
(cd "$scratch" && "$root/usr/bin/tamsel" --headless --max-frames 120 --user-dir "$scratch/user") >"$scratch/run.log" 2>&1
code=$?
set -e
[ $code -eq 3 ] || { cat "$scratch/run.log"; fail "the installed tamsel ended with $code, not 3 (the frame limit)"; }
"$root/usr/bin/tamsel-script" lint --game "$root/usr/share/tamsel/game" || fail "the installed game does not lint clean"
echo "deb_install_test: $(basename "$deb") installs and plays"
