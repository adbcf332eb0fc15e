# Sourced by the smoke scripts, from the repository's root.
#
# smoke_setup DEFAULT_OUT SETTINGS [EDITOR_BINARY] [OUT.png]
# Sets and exports BINARY (default build/VEK_Editor) and OUT (default
# DEFAULT_OUT) as absolute paths, and a fresh configuration holding the
# [General] settings lines SETTINGS (removed on exit) as XDG_CONFIG_HOME; the
# windows then go to the X server of xvfb-run, not to offscreen.
smoke_setup() {
  BINARY=$(realpath "${3:-build/VEK_Editor}")
  OUT=$(realpath -m "${4:-$1}")
  SMOKE_CONFIG=$(mktemp -d)
  trap 'rm -rf "$SMOKE_CONFIG"' EXIT
  mkdir -p "$SMOKE_CONFIG/Lumora Varnesi"
  printf '[General]\n%b' "$2" >"$SMOKE_CONFIG/Lumora Varnesi/VEK Editor.conf"
  export XDG_CONFIG_HOME=$SMOKE_CONFIG BINARY OUT
  export SMOKE_EDITOR_WINDOW=$PWD/tools/smoke/editor_window.sh
  unset QT_QPA_PLATFORM
}
