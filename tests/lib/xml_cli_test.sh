#!/usr/bin/env bash
# `tamsel-script xml`: the JSON form of a parsed file, and the message of a failed parse.
# Usage: xml_cli_test.sh TAMSEL_SCRIPT
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

printf '<?xml version="1.0" encoding="Shift_JIS"?>\r\n<system>\r\n  <face chr="a" number=\x27\x93\xfa\x27/>\r\n  one\r\n  two "q"\\\r\n</system>\r\n' > "$work/ok.xml"
expected='{"name":"system","attrs":[],"children":[{"name":"face","attrs":[["chr","a"],["number","日"]],"children":[]},{"text":"one\ntwo \"q\"\\"}]}'
[ "$("$tool" xml "$work/ok.xml")" = "$expected" ] || fail "JSON: $("$tool" xml "$work/ok.xml")"

printf '<a>\n\n<b x="1"' > "$work/bad.xml"
if "$tool" xml "$work/bad.xml" 2>"$work/err"; then fail "a failed parse exited 0"; fi
grep -q "bad.xml(3): XML parse error" "$work/err" || fail "message: $(cat "$work/err")"
if "$tool" xml "$work/none.xml" 2>/dev/null; then fail "a missing file exited 0"; fi
echo "tamsel-script xml: ok"
