#!/usr/bin/env bash
# Smoke run of the debugger in the real editor on a private X server
# (xvfb-run, xdotool and ImageMagick's import), with a fresh configuration:
# opens examples/hello.vek in English, sets a breakpoint on the loop's sum
# (listing line 9) with a click and F9, then presses F6, F11, F10 and F5
# until the run has passed the breakpoint in all five iterations and
# completed, and grabs the window to OUT.
# Usage: tools/smoke/debugger_smoke.sh [EDITOR_BINARY] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/../.."
binary=$(realpath "${1:-build/VEK_Editor}")
out=$(realpath -m "${2:-docs/debugger.png}")
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/Lumora Varnesi"
printf '[General]\nenglish=true\n' >"$config/Lumora Varnesi/VEK Editor.conf"

export XDG_CONFIG_HOME=$config BINARY=$binary OUT=$out PROGRAM=$PWD/examples/hello.vek
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -eu
  "$BINARY" "$PROGRAM" >/dev/null 2>&1 &
  editor=$!
  sleep 3
  window=$(xdotool search --onlyvisible --name "VEK IDE" | head -n 1)
  xdotool windowmove "$window" 0 0 windowsize "$window" 1600 1000
  sleep 1
  # Line 9, "total <- (total + sq)", in the 1600 x 1000 layout.
  xdotool mousemove 520 435 click 1
  sleep 0.5
  press() { xdotool key --window "$window" "$1"; sleep 0.7; }
  press F9
  press F6   # paused before the first statement, the comment
  press F11
  press F10
  for stop in 1 2 3 4 5 end; do press F5; done
  import -window "$window" "$OUT"
  kill "$editor"
'
echo "wrote $out"
