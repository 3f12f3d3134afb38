#!/usr/bin/env bash
# saftool's command line: pack, list, cat and extract agree with the packed tree; errors
# give a message and exit 1.  Usage: saftool_cli_test.sh SAFTOOL
set -euo pipefail
saftool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/in/title" "$work/in/bg"
printf 'hello\n' > "$work/in/readme.txt"
seq 1 20000 > "$work/in/title/numbers.txt"
printf 'x' > "$work/in/bg/b背景.png"

for options in "" "--scramble" "--lzss" "--store" "-v 5" "-v 5 --scramble --store"; do
  # shellcheck disable=SC2086
  "$saftool" pack $options -o "$work/out.saf" "$work/in" || fail "pack $options"
  listing=$("$saftool" list "$work/out.saf")
  expected_paths=$'bg/b背景.png\nreadme.txt\ntitle/numbers.txt'
  [ "$(cut -f1 <<<"$listing")" = "$expected_paths" ] || fail "list paths ($options): $listing"
  numbers=$(grep '^title/numbers.txt' <<<"$listing")
  stored=$(cut -f2 <<<"$numbers"); unpacked=$(cut -f3 <<<"$numbers"); offset=$(cut -f4 <<<"$numbers")
  size=$(stat -c %s "$work/in/title/numbers.txt")
  if [[ "$options" == *--store* ]]; then
    [ "$stored" = "$size" ] && [ "$unpacked" = 0 ] || fail "stored member listed as $numbers"
  else
    [ "$unpacked" = "$size" ] && [ "$stored" -lt "$size" ] || fail "packed member listed as $numbers"
  fi
  [ $((offset % 2048)) = 0 ] || fail "offset $offset not on a sector"
  "$saftool" cat "$work/out.saf" TITLE/Numbers.TXT | cmp -s - "$work/in/title/numbers.txt" || fail "cat ($options)"
  rm -rf "$work/x"
  "$saftool" extract "$work/out.saf" "$work/x" || fail "extract ($options)"
  diff -r "$work/in" "$work/x" >/dev/null || fail "extracted tree differs ($options)"
done

if "$saftool" cat "$work/out.saf" missing.txt 2>"$work/err"; then fail "cat of a missing member succeeded"; fi
grep -q 'missing.txt: not found' "$work/err" || fail "no message for a missing member"
printf '\x00\x07\x00\x00' > "$work/seven.saf"
mkdir -p "$work/long"
printf 'x' > "$work/long/abcdefghijklmnopqrstu.txt"
if "$saftool" pack -v 5 -o "$work/l.saf" "$work/long" 2>"$work/err"; then fail "21-byte name packed as version 5"; fi
grep -q 'abcdefghijklmnopqrstu.txt: a version-5 name holds at most 20 bytes' "$work/err" || fail "no message for a long name"
if "$saftool" pack -v 7 -o "$work/l.saf" "$work/long" 2>/dev/null; then fail "version 7 accepted"; fi
# A hand-made archive whose member is named "../evil": extract writes nothing outside.
{
  printf '\x00\x06\x02\x00\x09\x00\x00\x00'
  printf '\x00\x00\x00\x80\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00'
  printf '\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00'
  printf '\x00../evil\x00'
} > "$work/evil.saf"
truncate -s 2048 "$work/evil.saf"
printf 'x' >> "$work/evil.saf"
mkdir -p "$work/out/inside"
if "$saftool" extract "$work/evil.saf" "$work/out/inside" 2>"$work/err"; then fail "extract of ../evil succeeded"; fi
grep -q '../evil: skipped, the path would leave the output folder' "$work/err" || fail "message: $(cat "$work/err")"
[ -z "$(find "$work/out" -type f)" ] || fail "extract wrote $(find "$work/out" -type f)"

# Empty members, also as the last one: every one lists, reads back and extracts.
mkdir -p "$work/empties"
: > "$work/empties/a.txt"; : > "$work/empties/b.txt"
for options in "" "-v 5" "--store" "--lzss"; do
  # shellcheck disable=SC2086
  "$saftool" pack $options -o "$work/e.saf" "$work/empties" || fail "pack of empty files ($options)"
  for member in a.txt b.txt; do
    "$saftool" cat "$work/e.saf" "$member" >"$work/cat.out" 2>"$work/err" || fail "cat of empty $member ($options): $(cat "$work/err")"
    [ ! -s "$work/cat.out" ] || fail "cat of an empty member wrote bytes ($options)"
  done
  rm -rf "$work/x"
  "$saftool" extract "$work/e.saf" "$work/x" 2>"$work/err" || fail "extract of empty files ($options): $(cat "$work/err")"
  diff -r "$work/empties" "$work/x" >/dev/null || fail "extracted empty files differ ($options)"
done

# Damaged members say so, with the reason.
head -c 600 /dev/urandom > "$work/noise.bin"; mkdir -p "$work/n"; cp "$work/noise.bin" "$work/n/noise.bin"
"$saftool" pack --store -o "$work/n.saf" "$work/n"
truncate -s 2400 "$work/n.saf"
if "$saftool" cat "$work/n.saf" noise.bin >/dev/null 2>"$work/err"; then fail "cat of a cut member succeeded"; fi
grep -q 'noise.bin: damaged: its 600 bytes at offset 2048 reach past the end of the archive (2400 bytes)' "$work/err" \
  || fail "message for a cut member: $(cat "$work/err")"
{
  printf '\x00\x06\x02\x00\x07\x00\x00\x00'
  printf '\x00\x00\x00\x80\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00'
  printf '\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x10\x00'
  printf '\x00x.txt\x00'
} > "$work/huge.saf"
truncate -s 4096 "$work/huge.saf"
if "$saftool" cat "$work/huge.saf" x.txt >/dev/null 2>"$work/err"; then fail "cat of an implausible member succeeded"; fi
grep -q 'x.txt: damaged: its unpacked size is implausible for its 1 stored bytes' "$work/err" \
  || fail "message for an implausible member: $(cat "$work/err")"

# Each reason an archive cannot be opened is told apart; no assertion text reaches the user.
head -c 40 "$work/out.saf" > "$work/cut.saf"
printf 'plain text\n' > "$work/text.txt"
while IFS='|' read -r file expected; do
  if "$saftool" list "$file" >/dev/null 2>"$work/err"; then fail "list $file succeeded"; fi
  grep -qF "$expected" "$work/err" || fail "list $file: expected '$expected', got: $(cat "$work/err")"
  if grep -qi assert "$work/err"; then fail "list $file shows an assertion: $(cat "$work/err")"; fi
done <<EOF2
$work/missing.saf|missing.saf: no such file
$work/in|in: is a directory
$work/seven.saf|not a .saf archive of version 5 or 6 (its header says version 7)
$work/text.txt|not a .saf archive of version 5 or 6
$work/cut.saf|the index of this version-5 archive is cut short or damaged
EOF2

# Output paths that cannot be used: one clear message each.
touch "$work/afile"
if "$saftool" extract "$work/out.saf" "$work/afile" 2>"$work/err"; then fail "extract into a file succeeded"; fi
[ "$(wc -l <"$work/err")" = 1 ] && grep -q 'afile: is a file, not a folder' "$work/err" || fail "extract into a file: $(cat "$work/err")"
mkdir -p "$work/adir"
if "$saftool" pack -o "$work/adir" "$work/in" 2>"$work/err"; then fail "pack -o DIR succeeded"; fi
grep -q 'adir: is a folder; give the name of the archive file to write' "$work/err" || fail "pack -o DIR: $(cat "$work/err")"
if grep -q 'filesystem error' "$work/err"; then fail "pack -o DIR shows a raw error"; fi

# What the archive will not show is told with --verbose, and only then.
mkdir -p "$work/odd/hollow"; printf 'x' > "$work/odd/f.txt"; mkfifo "$work/odd/pipe"
"$saftool" pack -o "$work/odd.saf" "$work/odd" 2>"$work/err" || fail "pack with a FIFO"
[ ! -s "$work/err" ] || fail "pack without --verbose talked: $(cat "$work/err")"
for verbose in "--verbose" "-v" "-v 5 -v"; do
  # shellcheck disable=SC2086
  "$saftool" pack $verbose -o "$work/odd.saf" "$work/odd" 2>"$work/err" || fail "pack $verbose"
  grep -q 'pipe: left out: neither a file nor a folder' "$work/err" || fail "no note on the FIFO ($verbose): $(cat "$work/err")"
  grep -q 'hollow: an empty folder' "$work/err" || fail "no note on the empty folder ($verbose): $(cat "$work/err")"
done
"$saftool" list "$work/odd.saf" >/dev/null || fail "list after -v 5 -v"
[ "$(head -c 2 "$work/odd.saf" | od -An -tx1 | tr -d ' ')" = 0005 ] || fail "-v 5 -v did not write version 5"

"$saftool" --help >"$work/help" 2>"$work/err" || fail "--help exits non-zero"
[ ! -s "$work/err" ] && grep -q 'version 6 with zlib' "$work/help" || fail "--help: $(cat "$work/help" "$work/err")"

echo "saftool command line: ok"
