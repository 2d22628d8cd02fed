#!/usr/bin/env bash
# Runs the real patrulater in a tmux pane with an Xvfb display: the dialogue typed in the pane,
# commands sent to the window with xdotool, the exit statuses checked.
set -euo pipefail
BIN=$(readlink -f "$1")
work=$(mktemp -d)
XPID=""
sock="$work/tmux0.sock"
runs=0
cleanup() {
    for s in "$work"/tmux*.sock; do tmux -S "$s" kill-server 2>/dev/null || true; done
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- pane:" >&2; pane >&2 || true; exit 1; }

# shellcheck source=x_display.sh
. "$(dirname "$0")/x_display.sh"
start_xvfb 1280x1024x24

pane() { tmux -S "$sock" capture-pane -p -t run; }
wait_pane() {  # text, seconds
    for _ in $(seq $(( ${2:-10} * 10 ))); do pane | grep -qF -- "$1" && return 0; sleep 0.1; done
    fail "pane never showed: $1"
}
wait_status() {  # expected status
    for _ in $(seq 150); do [ -s "$work/status" ] && break; sleep 0.1; done
    [ -s "$work/status" ] || fail "program did not end"
    local got; got=$(cat "$work/status")
    [ "$got" = "$1" ] || fail "expected exit status $1, got $got"
    rm -f "$work/status"
}
start() {  # display
    # A fresh tmux server for every run: a server that is still shutting down refuses a session.
    tmux -S "$sock" kill-server 2>/dev/null || true
    runs=$((runs + 1))
    sock="$work/tmux$runs.sock"
    tmux -S "$sock" new-session -d -s run -x 120 -y 30 \
        "cd '$work' && DISPLAY=$1 '$BIN'; echo \$? > '$work/status'; sleep 60"
}
# An interactive shell in a fresh pane, as a user's terminal is; the program is started from it.
shell_start() {
    tmux -S "$sock" kill-server 2>/dev/null || true
    runs=$((runs + 1))
    sock="$work/tmux$runs.sock"
    tmux -S "$sock" new-session -d -s run -x 120 -y 30 \
        "cd '$work' && env -i HOME='$work' PATH='$PATH' TERM=screen PS1='$ ' bash --norc --noprofile -i"
    wait_pane '$'
}
run_from_shell() {  # [display]
    # One job for the program and the record of its status, so that Ctrl-Z stops both.
    tmux -S "$sock" send-keys -t run -l "DISPLAY=${1-$DISP} sh -c '\"\$0\"; echo \$? > status' '$BIN'"
    tmux -S "$sock" send-keys -t run Enter
}
# The shell has read everything typed before this point.
shell_settled() {
    rm -f "$work/settled"
    tmux -S "$sock" send-keys -t run -l "touch '$work/settled'"
    tmux -S "$sock" send-keys -t run Enter
    for _ in $(seq 100); do [ -e "$work/settled" ] && return 0; sleep 0.1; done
    fail "the shell never ran a command after the program"
}
# Whether the panel's rows 1 and 2 (light red help, gone with the panel off) are on screen.
panel_on() {
    local wid x y w h
    wid=$(window_id)
    eval "$(DISPLAY=$DISP xdotool getwindowgeometry --shell "$wid")"
    x=$((X + WIDTH / 64)); y=$((Y + 9 * HEIGHT / 350)); w=$((300 * WIDTH / 640)); h=$((18 * HEIGHT / 350))
    xwd -root -silent -display "$DISP" | convert xwd:- -crop "${w}x${h}+${x}+${y}" +repage -unique-colors txt:- |
        grep -qi "#FF5555"
}
wait_panel() {  # on | off
    for _ in $(seq 50); do
        if panel_on; then [ "$1" = on ] && return 0; else [ "$1" = off ] && return 0; fi
        sleep 0.1
    done
    fail "the panel never turned $1"
}
window_keys() {
    local wid
    wid=$(window_id)
    DISPLAY=$DISP xdotool windowfocus --sync "$wid" 2>/dev/null || DISPLAY=$DISP xdotool windowfocus "$wid"
    sleep 0.3
    for k in "$@"; do DISPLAY=$DISP xdotool key --clearmodifiers "$k"; sleep 0.3; done
}

# 1. The dialogue in the terminal, then keys in the window; ESC ends with status 0.
start "$DISP"
wait_pane "Dati un nou N, sau ENTER pentru al pastra pe cel prestabilit"
pane | grep -qF "Mecanism patrulater articulat - analiza cinematica" || fail "no credit line"
pane | grep -qx "N=2" || fail "no N=2 line"
pane | grep -qF "Observatie: pentru N>11 problema nu are solutie (delta<0) !!!" || fail "no warning"
tmux -S "$sock" send-keys -t run 3 BSpace 2.5
wait_pane ": 2.5"
tmux -S "$sock" send-keys -t run Enter
wait_pane " detectat N = 2.5"
window_keys t bracketright Escape
wait_status 0

# 2. A text with no number: the error message, a key, status 2.
start "$DISP"
wait_pane "Dati un nou N"
tmux -S "$sock" send-keys -t run abc Enter
wait_pane "Eroare: N<=0 !!!"
wait_pane "O tasta ..."
tmux -S "$sock" send-keys -t run q
wait_status 2

# 3. No display: the graphics error, a key, status 1.
start ""
wait_pane "Dati un nou N"
tmux -S "$sock" send-keys -t run Enter
wait_pane "Graphics error: " 15
wait_pane "Press any key to halt:"
tmux -S "$sock" send-keys -t run x
wait_status 1

# 4. Closed input never hangs: Enter is taken at end of input, then the error wait ends too.
out=$(cd "$work" && timeout 20 env DISPLAY= "$BIN" </dev/null 2>&1) && st=0 || st=$?
[ "$st" = 1 ] || fail "closed input: expected status 1, got $st; output: $out"
echo "$out" | grep -qF " detectat N = 2" || fail "closed input: no echo of N in: $out"
echo "$out" | grep -qF "Graphics error: " || fail "closed input: no graphics error in: $out"

# 5. Keys typed in the terminal while the window runs: no echo, the same commands as window keys,
#    and nothing left over for the shell, which the program was started from.
shell_start
run_from_shell
wait_pane "Dati un nou N"
tmux -S "$sock" send-keys -t run Enter
wait_pane " detectat N = 2"
window_id >/dev/null
wait_panel on
# Its 't' turns the panel off; the rest of the line does nothing in the program.
tmux -S "$sock" send-keys -t run -l "touch leaked-1"
tmux -S "$sock" send-keys -t run Enter
wait_panel off
pane | grep -qF "leaked-1" && fail "the terminal echoed a line typed during the animation"
tmux -S "$sock" send-keys -t run t
wait_panel on
# ESC ends the program; what follows it in the same burst is still unread at the end.
tmux -S "$sock" send-keys -t run Escape "touch leaked-2" Enter
wait_status 0
shell_settled
for f in leaked-1 leaked-2; do [ ! -e "$work/$f" ] || fail "the shell ran a line typed into the program ($f)"; done

# 6. Ctrl-Z and fg in the dialogue: the shell's lines move the cursor, and the input row is
#    rewritten where the cursor is, below them, not over the row it was on before.
shell_start
run_from_shell ""
wait_pane "Dati un nou N"
tmux -S "$sock" send-keys -t run 3
wait_pane ": 3"
tmux -S "$sock" send-keys -t run C-z
wait_pane "Stopped"
tty=$(tmux -S "$sock" display -p -t run '#{pane_tty}')
# The shell reports the job stopped once its first process stops; fg after the program itself.
for _ in $(seq 100); do ps -o stat=,comm= -t "$tty" | grep -q '^T.* patrulater$' && break; sleep 0.1; done
tmux -S "$sock" send-keys -t run fg Enter
# The shell names the job it continues, then gives it the terminal: keys typed from then on
# are the program's, once it reads them unechoed again.
for _ in $(seq 100); do pane | awk '/^\$ fg$/ { f = 1; next } f && /^DISPLAY=/ { ok = 1 } END { exit !ok }' && break; sleep 0.1; done
for _ in $(seq 100); do stty -a -F "$tty" | grep -qw -- -icanon && break; sleep 0.1; done
tmux -S "$sock" send-keys -t run 4
wait_pane ": 34"
pane | awk '/Stopped/ { s = NR } /^: 34$/ { r = NR } END { exit !(s && r > s) }' ||
    fail "the input row was not rewritten below the shell's lines"
tmux -S "$sock" send-keys -t run Enter
wait_pane " detectat N = 34"
wait_pane "Press any key to halt:" 15
tmux -S "$sock" send-keys -t run x
wait_status 1

# 7. A pause waits for a key from either keyboard, and the key that ends it does nothing else:
#    paused from the window and ended from the terminal, then paused from the terminal and ended
#    from the window. Each time the second 't' alone switches the panel.
start "$DISP"
wait_pane "Dati un nou N"
tmux -S "$sock" send-keys -t run Enter
wait_pane " detectat N = 2"
wait_panel on
window_keys p
tmux -S "$sock" send-keys -t run t t
wait_panel off
tmux -S "$sock" send-keys -t run p
window_keys t t
wait_panel on
window_keys Escape
wait_status 0

echo "real program: all cases passed"
