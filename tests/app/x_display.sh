# The real-window tests' display, sourced by their scripts: an Xvfb server and the program's
# window on it. Relies on the sourcing script's $work, $XPID and fail.

# Starts Xvfb at the given screen size (WxHxD) and sets DISP. Xvfb picks a free display itself
# and writes its number once it accepts connections, so that tests starting servers at the same
# time never take one display twice.
start_xvfb() {  # screen
    Xvfb -displayfd 3 -screen 0 "$1" -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    XPID=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; kill -0 "$XPID" 2>/dev/null || break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    DISP=":$(head -n1 "$work/display")"
    xdpyinfo -display "$DISP" >/dev/null 2>&1 || fail "Xvfb did not start on $DISP"
}

# The id of the program's window once it shows, waited for up to 10 s.
window_id() {
    local wid=""
    for _ in $(seq 100); do
        wid=$(DISPLAY=$DISP xdotool search --name '^patrulater$' 2>/dev/null | head -1) && [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "window never appeared"
    echo "$wid"
}
