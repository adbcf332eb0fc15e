#!/usr/bin/env bash
# Smoke run of the native trust question in the real binary on a private X
# server, with a fresh configuration: `VEK_Editor --run PROGRAM --close` of
# examples/matrix_eigen.vek, once answered with Return (No is the default:
# exit 3, nothing loaded) and once with a click on Yes (the tables are
# printed, exit 0). Grabs the question box to OUT and the console with the
# tables to CONSOLE_OUT.
# Usage: tools/smoke/native_trust_smoke.sh [EDITOR_BINARY] [OUT.png] [CONSOLE_OUT.png]
set -euo pipefail
cd "$(dirname "$0")/../.."
binary=$(realpath "${1:-build/VEK_Editor}")
out=$(realpath -m "${2:-/tmp/native_trust.png}")
console_out=$(realpath -m "${3:-/tmp/native_console.png}")
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT

export XDG_CONFIG_HOME=$config BINARY=$binary OUT=$out CONSOLE_OUT=$console_out PROGRAM=$PWD/examples/matrix_eigen.vek
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -u
  # The trust question box, once it is shown.
  question() {
    for _ in $(seq 1 100); do
      box=$(xdotool search --onlyvisible --name "^VEK$" 2>/dev/null | head -n 1)
      [ -n "$box" ] && { sleep 0.5; echo "$box"; return; }
      sleep 0.1
    done
    echo "no question box" >&2; exit 1
  }
  scratch=$(mktemp -d)

  "$BINARY" --run "$PROGRAM" --close >"$scratch/no.out" 2>&1 &
  run=$!
  box=$(question)
  import -window "$box" "$OUT"
  xdotool key --window "$box" Return
  wait $run; status=$?
  echo "Return (No): exit $status"
  [ "$status" = 3 ] || exit 1

  "$BINARY" --run "$PROGRAM" --close >"$scratch/yes.out" 2>&1 &
  run=$!
  box=$(question)
  eval "$(xdotool getwindowgeometry --shell "$box")"
  # Yes is the left one of the two buttons at the bottom right of the box.
  xdotool mousemove $((X + WIDTH - 150)) $((Y + HEIGHT - 25)) click 1
  wait $run; status=$?
  echo "click on Yes: exit $status"
  [ "$status" = 0 ] || exit 1

  # Once more without --close, to see the tables in the console.
  "$BINARY" --run "$PROGRAM" >/dev/null 2>&1 &
  run=$!
  box=$(question)
  eval "$(xdotool getwindowgeometry --shell "$box")"
  xdotool mousemove $((X + WIDTH - 150)) $((Y + HEIGHT - 25)) click 1
  sleep 2
  console=$(xdotool search --onlyvisible --name "Smart Console" | head -n 1)
  import -window "$console" "$CONSOLE_OUT"
  kill $run
'
echo "wrote $out and $console_out"
