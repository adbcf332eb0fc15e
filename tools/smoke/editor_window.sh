# Sourced inside a smoke script's X session: starts "$BINARY" with the given
# arguments, waits for its main window and makes it 1600 x 1000 at the
# origin, the layout the scripts' coordinates are measured in. Sets `editor`
# (the process) and `window` (the X window id).
"$BINARY" "$@" >/dev/null 2>&1 &
editor=$!
sleep 3
window=$(xdotool search --onlyvisible --name "VEK IDE" | head -n 1)
xdotool windowmove "$window" 0 0 windowsize "$window" 1600 1000
sleep 1
