#!/usr/bin/env bash
# The glyph lens in the real editor on a private X server (xvfb-run, xdotool
# and ImageMagick's import), with a fresh configuration: opens
# examples/draw_picture.vek in English, points at the glyph of the line
# statement on listing line 11, holds F8 and grabs the screen (the lens is a
# window of its own) to OUT.
# Usage: tools/smoke/lens_smoke.sh [EDITOR_BINARY] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/smoke/smoke_setup.sh
smoke_setup docs/lens.png 'english=true\n' "$@"
export PROGRAM=$PWD/examples/draw_picture.vek
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -eu
  . "$SMOKE_EDITOR_WINDOW" "$PROGRAM"
  # Line 11, the line statement, in the 1600 x 1000 layout: a click on its
  # text, then the pointer on its glyph picture.
  xdotool mousemove 700 498 click 1
  sleep 0.5
  xdotool mousemove 417 498
  sleep 0.3
  xdotool keydown F8
  sleep 1
  import -window root "$OUT"
  xdotool keyup F8
  kill "$editor"
'
echo "wrote $OUT"
