#!/usr/bin/env bash
# Smoke run of the library tools in the real editor on a private X server
# (xvfb-run, xdotool and ImageMagick's import), with a fresh configuration in
# English: opens Libraries > New VEK library... and grabs the dialog with its
# default Eigen backend to NEW_LIBRARY.png, closes it, then opens Help > QOV07
# Manifest Laboratory, checks the demonstration manifest and grabs the
# laboratory to LAB.png.
# Usage: tools/smoke/library_tools_smoke.sh [EDITOR_BINARY] [NEW_LIBRARY.png] [LAB.png]
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/smoke/smoke_setup.sh
smoke_setup docs/new-library.png 'english=true\n' "${1:-}" "${2:-}"
LAB=$(realpath -m "${3:-docs/manifest-lab.png}")
export LAB
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -eu
  . "$SMOKE_EDITOR_WINDOW"
  xdotool windowfocus --sync "$window"
  xdotool key alt+l Return
  sleep 1.5
  dialog=$(xdotool search --onlyvisible --name "^New VEK library$" | head -n 1)
  import -window "$dialog" "$OUT"
  xdotool key Escape
  sleep 0.5
  xdotool windowfocus --sync "$window"
  xdotool key alt+h Down Down Return
  sleep 1.5
  lab=$(xdotool search --onlyvisible --name "QOV07 Manifest Laboratory" | head -n 1)
  xdotool windowsize "$lab" 900 560
  sleep 0.5
  xdotool windowfocus --sync "$lab"
  # Import JSON... holds the focus first; Demo library is the next button.
  xdotool key Tab space
  sleep 1
  import -window "$lab" "$LAB"
  kill "$editor"
'
