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
. tools/smoke/smoke_setup.sh
smoke_setup docs/debugger.png 'english=true\n' "$@"
export PROGRAM=$PWD/examples/hello.vek
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -eu
  . "$SMOKE_EDITOR_WINDOW" "$PROGRAM"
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
echo "wrote $OUT"
