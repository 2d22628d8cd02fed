#!/usr/bin/env bash
# Faults of the real patrulater: signals, closed input in every wait, the window closed in every
# state, no display. The program runs in a tmux pane (a real terminal) with its own Xvfb display;
# each case checks the exit status, that `stty -a` in the pane reads the same before and after,
# and that neither the process nor its window is left behind.
# Usage: faults_test.sh PATRULATER X_CLOSE_PROBE GROUP
#        (GROUP: signals, input, window, window_lost, display)
set -euo pipefail
BIN=$(readlink -f "$1")
PROBE=$(readlink -f "$2")
GROUP=$3
work=$(mktemp -d)
XPID=""
runs=0
sock="$work/tmux0.sock"
cases=0
cleanup() {
    local s
    for s in "$work"/tmux*.sock; do tmux -S "$s" kill-server 2>/dev/null || true; done
    if [ -n "$XPID" ]; then kill "$XPID" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
CASE="(start)"
fail() {
    echo "FAIL [$GROUP: $CASE] (display ${DISP:-none}): $*" >&2
    echo "--- pane:" >&2
    tmux -S "$sock" capture-pane -p -t run >&2 2>/dev/null || true
    exit 1
}

# --- Xvfb on a free display of its own (:200 and up; other tests use :140-199). ---
# -noreset: by default the server starts itself afresh whenever its last client goes, and a
# program of the next case that connects just then can fail to ("x11 not available").
start_display() {
    # One choice at a time among these scripts (they run in parallel), and the number taken
    # only when the lock file names our own server.
    exec 9>/tmp/.patrulater-faults-display.lock
    flock 9
    local n
    for n in $(seq 200 260); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
        XPID=$!
        for _ in $(seq 100); do
            kill -0 "$XPID" 2>/dev/null || break
            if xdpyinfo -display ":$n" >/dev/null 2>&1 &&
                [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$XPID" ]; then
                DISP=":$n"
                flock -u 9
                return 0
            fi
            sleep 0.1
        done
        kill "$XPID" 2>/dev/null || true
        XPID=""
    done
    fail "no Xvfb display could be started"
}

# --- The program in a tmux pane. ---
# The pane's shell records `stty -a`, starts the program in the foreground (its pid in a file),
# records its exit status and `stty -a` again. Traps keep the shell itself alive through a
# Ctrl-C aimed at the program (a trap, unlike an ignored signal, does not pass to the program).
start() {  # display ("" for none)
    rm -f "$work"/pid "$work"/status "$work"/stty.before "$work"/stty.after
    # A tmux server of its own for each run: a new session on a server that is still going
    # away can fail.
    tmux -S "$sock" kill-server 2>/dev/null || true
    runs=$((runs + 1))
    sock="$work/tmux$runs.sock"
    cat >"$work/pane.sh" <<EOF
trap 'true' INT TERM
cd '$work'
stty -a >'$work/stty.before'
env DISPLAY='$1' bash -c 'echo \$\$ >"$work/pid.tmp"; mv "$work/pid.tmp" "$work/pid"; exec "$BIN"'
st=\$?
stty -a >'$work/stty.after'
echo \$st >'$work/status'
exec sleep 600
EOF
    tmux -S "$sock" new-session -d -s run -x 120 -y 30 "bash '$work/pane.sh'"
    for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.05; done
    [ -s "$work/pid" ] || fail "the program did not start"
    PID=$(cat "$work/pid")
}
pane() { tmux -S "$sock" capture-pane -p -t run; }
keys() { tmux -S "$sock" send-keys -t run "$@"; }
wait_pane() {  # text [seconds]
    for _ in $(seq $(( ${2:-10} * 20 ))); do pane | grep -qF -- "$1" && return 0; sleep 0.05; done
    fail "the pane never showed: $1"
}
window_id() {
    local wid=""
    for _ in $(seq 200); do
        wid=$(DISPLAY=$DISP xdotool search --name '^patrulater$' 2>/dev/null | head -1 || true)
        [ -n "$wid" ] && { echo "$wid"; return 0; }
        sleep 0.05
    done
    fail "the window never appeared"
}
window_keys() {  # xdotool key names
    local wid; wid=$(window_id)
    sleep 0.5  # a window just mapped may not take keys yet
    DISPLAY=$DISP xdotool windowfocus --sync "$wid" 2>/dev/null || DISPLAY=$DISP xdotool windowfocus "$wid"
    sleep 0.2
    local k
    for k in "$@"; do DISPLAY=$DISP xdotool key --clearmodifiers "$k"; sleep 0.2; done
}
# The program's end: the expected status, the terminal as it was, no process, no window.
expect_end() {  # expected status, what the case left behind is printed
    for _ in $(seq 300); do [ -s "$work/status" ] && break; sleep 0.05; done
    [ -s "$work/status" ] || fail "the program did not end within 15 s"
    local got; got=$(cat "$work/status")
    [ "$got" = "$1" ] || fail "expected exit status $1, got $got"
    diff -u "$work/stty.before" "$work/stty.after" >"$work/stty.diff" ||
        fail "expected the terminal modes restored, got a difference: $(cat "$work/stty.diff")"
    kill -0 "$PID" 2>/dev/null && fail "expected the process $PID gone, it is still running"
    if [ -n "$XPID" ]; then
        [ -z "$(DISPLAY=$DISP xdotool search --name '^patrulater$' 2>/dev/null || true)" ] ||
            fail "expected no window left, one is still on the display"
    fi
    cases=$((cases + 1))
    echo "ok [$GROUP] $CASE: status $got, terminal modes as before, no process or window left"
}
# Output of a run without a terminal: its status and text, bounded in time.
run_plain() {  # display, standard input (a file, or "closed")
    local disp=$1 input=$2
    set +e
    if [ "$input" = closed ]; then
        (cd "$work" && DISPLAY=$disp timeout 20 "$BIN" 0<&- >"$work/out" 2>&1)
    else
        (cd "$work" && DISPLAY=$disp timeout 20 "$BIN" <"$input" >"$work/out" 2>&1)
    fi
    PLAIN_STATUS=$?
    set -e
}
expect_plain() {  # status, texts that the output must contain
    local st=$1; shift
    [ "$PLAIN_STATUS" != 124 ] || fail "hung: still running after 20 s"
    [ "$PLAIN_STATUS" = "$st" ] || fail "expected exit status $st, got $PLAIN_STATUS; output: $(cat "$work/out")"
    local t
    for t in "$@"; do grep -qF -- "$t" "$work/out" || fail "expected the output to show '$t', got: $(cat "$work/out")"; done
    cases=$((cases + 1))
    echo "ok [$GROUP] $CASE: status $st, no terminal to restore"
}

in_dialogue() {  # starts on the display and waits in the line editor with "3" typed
    start "$1"
    wait_pane "Dati un nou N, sau ENTER pentru al pastra pe cel prestabilit"
    keys 3
    wait_pane ": 3"
    # The editor reads bytes unbuffered and unechoed: the modes that must not outlive it.
    local tty; tty=$(tmux -S "$sock" display -p -t run '#{pane_tty}')
    stty -a -F "$tty" | grep -qw -- -icanon || fail "expected the line editor's raw modes (-icanon) on $tty"
}
in_loop() {  # starts on the display, takes N (default 2) and waits for the window
    start "$DISP"
    wait_pane "Dati un nou N"
    if [ -n "${1:-}" ]; then keys "$1"; fi
    keys Enter
    window_id >/dev/null
    sleep 0.5
}

signals() {
    local sig num
    for sig in INT TERM HUP; do
        num=$(kill -l "$sig")
        CASE="SIG$sig in the dialogue"
        in_dialogue "$DISP"
        kill -s "$sig" "$PID"
        expect_end $((128 + num))

        CASE="SIG$sig in the main loop"
        in_loop
        kill -s "$sig" "$PID"
        expect_end $((128 + num))
    done
    # Signals that a parent shell does not answer by restoring the terminal itself.
    for sig in USR1 ALRM; do
        num=$(kill -l "$sig")
        CASE="SIG$sig in the dialogue"
        in_dialogue "$DISP"
        kill -s "$sig" "$PID"
        expect_end $((128 + num))
    done
    CASE="Ctrl-C typed in the dialogue"
    in_dialogue "$DISP"
    keys C-c
    expect_end 130

    CASE="Ctrl-C typed in the terminal during the main loop"
    in_loop
    keys C-c
    expect_end 130

    CASE="SIGTERM in the graphics-error wait"
    start ""
    wait_pane "Dati un nou N"
    keys Enter
    wait_pane "Press any key to halt:" 15
    kill -s TERM "$PID"
    expect_end 143

    # The terminal itself goes away: the pane is closed with the program reading keys in it.
    local where
    for where in dialogue loop; do
        CASE="terminal closed during the $where"
        if [ "$where" = dialogue ]; then in_dialogue "$DISP"; else in_loop; fi
        tmux -S "$sock" kill-server 2>/dev/null
        for _ in $(seq 200); do kill -0 "$PID" 2>/dev/null || break; sleep 0.05; done
        kill -0 "$PID" 2>/dev/null && fail "expected the program gone with its terminal, it still runs"
        [ -z "$(DISPLAY=$DISP xdotool search --name '^patrulater$' 2>/dev/null || true)" ] ||
            fail "expected no window left"
        cases=$((cases + 1))
        echo "ok [$GROUP] $CASE: ended with its terminal, no process or window left"
    done
}

input() {
    printf '' >"$work/empty"
    printf 'abc\n' >"$work/abc_line"
    printf 'abc' >"$work/abc_cut"
    printf '\n' >"$work/enter"

    CASE="end of input in the dialogue and in the graphics-error wait"
    run_plain "" /dev/null
    expect_plain 1 " detectat N = 2" "Graphics error: " "Press any key to halt:"

    CASE="input closed (no descriptor 0) in the dialogue and the graphics-error wait"
    run_plain "" closed
    expect_plain 1 " detectat N = 2" "Graphics error: "

    CASE="end of input in the Eroare wait"
    run_plain "$DISP" "$work/abc_line"
    expect_plain 2 " detectat N = 0" "Eroare: N<=0 !!!" "O tasta ..."

    CASE="input ending inside the typed line, then the Eroare wait"
    run_plain "$DISP" "$work/abc_cut"
    expect_plain 2 " detectat N = 0" "Eroare: N<=0 !!!"

    CASE="end of input in the graphics-error wait after an Enter"
    run_plain "" "$work/enter"
    expect_plain 1 "Graphics error: " "Press any key to halt:"

    # Standard error closed at start: the display connection must not take descriptor 2, where
    # the frame report would go and the program then hang in closing the display.
    CASE="standard error closed, the frame report on, ESC in the window"
    (cd "$work" && PATRULATER_REPORT_FRAMES=1 DISPLAY=$DISP timeout 20 "$BIN" </dev/null >"$work/out" 2>&-
        echo $? >"$work/plain_status") &
    window_keys Escape
    for _ in $(seq 400); do [ -s "$work/plain_status" ] && break; sleep 0.05; done
    PLAIN_STATUS=$(cat "$work/plain_status" 2>/dev/null || echo 124)
    rm -f "$work/plain_status"
    expect_plain 0 " detectat N = 2"

    # With a display the input's end only settles the dialogue; the loop's keys come from the
    # window, and ESC there ends it.
    CASE="end of input in the dialogue, then the main loop on the window"
    (cd "$work" && DISPLAY=$DISP timeout 20 "$BIN" </dev/null >"$work/out" 2>&1; echo $? >"$work/plain_status") &
    window_keys Escape
    for _ in $(seq 400); do [ -s "$work/plain_status" ] && break; sleep 0.05; done
    PLAIN_STATUS=$(cat "$work/plain_status" 2>/dev/null || echo 124)
    expect_plain 0 " detectat N = 2"
}

# The window closed the way a window manager closes it (WM_DELETE_WINDOW, sent by the probe),
# in each state that has a window. The graphics-error wait is console-only: no window to close.
window() {
    CASE="window closed while running"
    in_loop
    "$PROBE" "$DISP" "$(window_id)" || fail "the close request failed"
    expect_end 0

    CASE="window closed while paused"
    in_loop
    window_keys p
    "$PROBE" "$DISP" "$(window_id)" || fail "the close request failed"
    expect_end 0

    # N = 1e9 turns the crank by far more than PI/4 in the first frame: the guard's wait.
    CASE="window closed in the overspeed wait"
    in_loop 1e9
    wait_pane " detectat N = 1e+09"
    "$PROBE" "$DISP" "$(window_id)" || fail "the close request failed"
    expect_end 0
    # At such an N every frame trips the guard again, so its wait is where keys are read: ESC
    # there ends the program, as ESC does in a frame.
    CASE="ESC in the overspeed wait"
    in_loop 5000
    wait_pane " detectat N = 5000"
    window_keys Escape
    expect_end 0
    echo "note [$GROUP] the graphics-error wait has no window (it is console-only): closing is n/a"
}

# The window taken away under the program: destroyed by another client (xdotool windowclose),
# or its display connection cut (xdotool windowkill). It ends as a closed window does.
window_lost() {
    local state
    for state in running paused overspeed; do
        CASE="window destroyed while $state"
        case $state in
            running) in_loop ;;
            paused) in_loop; window_keys p ;;
            overspeed) in_loop 1e9; wait_pane " detectat N = 1e+09" ;;
        esac
        # Not a close asked by the user: the display layer reports the lost window and ends the
        # program with status 1; the terminal is restored and nothing is left running.
        DISPLAY=$DISP xdotool windowclose "$(window_id)"
        expect_end 1
    done
    CASE="display connection cut while running"
    in_loop
    DISPLAY=$DISP xdotool windowkill "$(window_id)"
    expect_end 1
}

display() {
    local disp
    for disp in "" ":1999"; do
        CASE="no display (DISPLAY='$disp'): graphics error, a key"
        start "$disp"
        wait_pane "Dati un nou N"
        keys Enter
        wait_pane "Graphics error: " 15
        wait_pane "Press any key to halt:"
        keys x
        expect_end 1
    done
}

case "$GROUP" in
    signals | window | window_lost | input) start_display ;;
    display) ;;
    *) echo "unknown group $GROUP" >&2; exit 2 ;;
esac
"$GROUP"
echo "faults [$GROUP]: $cases cases passed"
