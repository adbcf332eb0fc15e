#!/usr/bin/env bash
# Smoke run of the help window in the real editor on a private X server
# (xvfb-run, xdotool and ImageMagick's import), with a fresh configuration
# in English and the light theme: presses F1 and grabs the help window,
# showing the manual's first chapter, to OUT.
# Usage: tools/smoke/help_smoke.sh [EDITOR_BINARY] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/smoke/smoke_setup.sh
smoke_setup docs/help.png 'english=true\ndark=false\n' "$@"
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -eu
  "$BINARY" >/dev/null 2>&1 &
  editor=$!
  sleep 3
  window=$(xdotool search --onlyvisible --name "VEK IDE" | head -n 1)
  xdotool windowfocus --sync "$window"
  xdotool mousemove --window "$window" 400 300 click 1
  sleep 0.3
  xdotool key F1
  sleep 2
  help=$(xdotool search --onlyvisible --name "VEK · Help" | head -n 1)
  import -window "$help" "$OUT"
  kill "$editor"
'
