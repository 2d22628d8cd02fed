#!/usr/bin/env bash
# Runs the real patrulater with arguments: --help (the README's keys, the exit statuses, the
# manual), --version, a refusal of one line and status 2 for anything else, a write error on a
# full output, and no arguments still starting the dialogue.
# Usage: command_line_test.sh BINARY README
set -euo pipefail
BIN=$(readlink -f "$1")
README=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs BIN with the arguments, no display and input closed; sets status, out and err.
run() {
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY "$BIN" "$@" </dev/null >"$work/out" 2>"$work/err"
    status=$?
    set -e
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

# --help: status 0, nothing on standard error, every key of the README's table, each exit
# status and the manual.
run --help
[ "$status" = 0 ] || fail "--help: expected status 0, got $status"
[ -z "$err" ] || fail "--help: expected nothing on standard error, got: $err"
keys=$(sed -nE '/^## Keys/,/^## /s/^\| ([^|]*[^ |]) +\|.*/\1/p' "$README" | grep -vx -e Key -e '---')
[ "$(wc -l <<<"$keys")" -ge 8 ] || fail "could not read the README's key table: $keys"
while read -r key; do
    grep -qE "^  $(sed 's/[][\\.*^$+]/\\&/g' <<<"$key")  " <<<"$out" || fail "--help lacks the key '$key'"
done <<<"$keys"
for line in "  0 " "  1 " "  2 " "  130 " "man patrulater" "Usage: patrulater"; do
    grep -qF -- "$line" <<<"$out" || fail "--help lacks '$line'"
done
long=$(awk 'length > 79' <<<"$out")
[ -z "$long" ] || fail "--help has lines over 79 characters: $long"

# --version: one line, the program's name and a version.
run --version
[ "$status" = 0 ] || fail "--version: expected status 0, got $status"
grep -qxE 'patrulater [0-9]+\.[0-9]+\.[0-9]+' <<<"$out" || fail "--version: expected 'patrulater X.Y.Z', got '$out'"

# Anything else: one line on standard error naming the argument, nothing on standard output
# (the dialogue does not start), status 2.
refused=(
    "-h|'-h'"
    "--helpx|'--helpx'"
    "--HELP|'--HELP'"
    "2|'2'"
    "|''"
    "--|'--'"
    "--help extra|'extra'"
    "--version --help|'--help'"
)
for case in "${refused[@]}"; do
    args=${case%%|*}
    named=${case#*|}
    if [ -z "$args" ]; then run ""; else read -ra argv <<<"$args"; run "${argv[@]}"; fi
    [ "$status" = 2 ] || fail "'$args': expected status 2, got $status"
    [ -z "$out" ] || fail "'$args': expected nothing on standard output, got: $out"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "'$args': expected one line on standard error, got: $err"
    grep -qF -- "patrulater: " <<<"$err" || fail "'$args': the message does not name the program: $err"
    grep -qF -- "$named" <<<"$err" || fail "'$args': the message does not name $named: $err"
done

# Output lost on a full device is an error, not a success.
if [ -w /dev/full ]; then
    set +e
    "$BIN" --help >/dev/full 2>"$work/err"
    status=$?
    set -e
    [ "$status" = 1 ] || fail "--help >/dev/full: expected status 1, got $status"
    grep -qF "patrulater: write error" "$work/err" || fail "--help >/dev/full: no write error: $(cat "$work/err")"
fi

# No arguments: the program as ever, the dialogue first, then no window to open (status 1).
run
[ "$status" = 1 ] || fail "no arguments: expected status 1 without a display, got $status"
grep -qF "Mecanism patrulater articulat - analiza cinematica" <<<"$out" ||
    fail "no arguments: the dialogue did not start: $out"
grep -qF "Graphics error" <<<"$out$err" || fail "no arguments: no graphics error: $out $err"

[ "$failures" = 0 ] || exit 1
echo "command line: all checks passed"
