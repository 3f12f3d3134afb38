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
if "$saftool" list "$work/seven.saf" 2>"$work/err"; then fail "list of version 7 succeeded"; fi
grep -q 'cannot open it as a .saf archive' "$work/err" || fail "no message for version 7"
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
echo "saftool command line: ok"
