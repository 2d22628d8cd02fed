#!/usr/bin/env bash
# Runs the real patrulater with a linkage of the user's own under Xvfb: a bad value refused with
# status 2 before any window; a crank-rocker with its coupler point and a triple rocker shown
# with no dialogue to answer, their keys taken, ESC ending with status 0.
set -euo pipefail
BIN=$(readlink -f "$1")
work=$(mktemp -d)
XPID=""
PID=""
cleanup() {
    [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/err" >&2 2>/dev/null || true; exit 1; }

# shellcheck source=x_display.sh
. "$(dirname "$0")/x_display.sh"
start_xvfb 1400x800x24

# 1. A bad value: the export's message, status 2, and no window.
st=0
(cd "$work" && DISPLAY=$DISP "$BIN" --lengths 1,1,1,5 </dev/null >"$work/out" 2>"$work/err") || st=$?
[ "$st" = 2 ] || fail "bad lengths: expected status 2, got $st"
grep -qF "patrulater: bad value '1,1,1,5' for --lengths: the linkage closes at no crank angle" "$work/err" ||
    fail "bad lengths: no message"
[ ! -s "$work/out" ] || fail "bad lengths: the dialogue ran: $(cat "$work/out")"
st=0
(cd "$work" && DISPLAY=$DISP "$BIN" --lengths 1,2,2,2 --w1 4 </dev/null >"$work/out" 2>"$work/err") || st=$?
[ "$st" = 2 ] || fail "fast crank: expected status 2, got $st"
grep -qF "bad value '4' for --w1" "$work/err" || fail "fast crank: no message"

# Whether the window shows the palette colour given as #RRGGBB.
shows() {
    DISPLAY=$DISP import -window "$1" "$work/shot.png"
    convert "$work/shot.png" -unique-colors txt:- | grep -qi "$2"
}
# Runs the program with its arguments on a standard input that stays open and types nothing.
run() {
    rm -f "$work/in" "$work/status"
    mkfifo "$work/in"
    (cd "$work" && DISPLAY=$DISP "$BIN" "$@" <"$work/in" >"$work/out" 2>"$work/err"; echo $? >"$work/status") &
    PID=$!
    exec 3>"$work/in"
}
finish() {
    local wid=$1
    DISPLAY=$DISP xdotool windowfocus --sync "$wid" key Escape 2>/dev/null || DISPLAY=$DISP xdotool key Escape
    for _ in $(seq 100); do [ -s "$work/status" ] && break; sleep 0.1; done
    exec 3>&-
    [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "expected status 0 after ESC, got $(cat "$work/status" 2>/dev/null)"
    PID=""
}

# 2. A crank-rocker with its coupler point: the window opens with nothing typed, the credit
#    line alone on the console, C's curve in light magenta; its keys are taken.
run --lengths 0.04,0.12,0.09,0.1 --coupler 0.06,0.03
wid=$(window_id)
ok=""
for _ in $(seq 50); do shows "$wid" "#FF55FF" && { ok=1; break; }; sleep 0.1; done
[ -n "$ok" ] || fail "crank-rocker: no light magenta on screen"
[ "$(cat "$work/out")" = "Mecanism patrulater articulat - analiza cinematica" ] || fail "console: $(cat "$work/out")"
DISPLAY=$DISP xdotool windowfocus --sync "$wid" key bracketright plus plus minus r t 2>/dev/null || true
finish "$wid"

# 3. A triple rocker at its fastest: it swings for a while, nothing stops it.
run --lengths 0.5,1.5,1.1,0.6 --w1 -3.9
wid=$(window_id)
sleep 2
shows "$wid" "#55FF55" || fail "triple rocker: no coupler on screen"
DISPLAY=$DISP xdotool windowfocus --sync "$wid" key bracketright bracketright 2>/dev/null || true
sleep 1
finish "$wid"
echo "linkage window: all checks passed"
