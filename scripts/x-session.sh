# Sourced by the test and benchmark scripts: a private desktop session as users have one, in
# $scratch (set before sourcing), ended with the script. x_server starts Xvfb and sets DISPLAY;
# x_desktop then adds a session bus, openbox and trayer as the tray host.

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# wait_until WHAT LOG COMMAND...: polls COMMAND for up to 5 s; when it never holds, shows LOG
# and fails, naming WHAT.
wait_until() {
  local what=$1 log=$2
  shift 2
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done
  [[ -s $log ]] && cat "$log" >&2
  echo "$what did not start within 5 s" >&2
  exit 1
}

# Nothing of the user's session leaks in, and nothing written leaks out.
mkdir -m 0700 "$scratch/runtime"
export XDG_RUNTIME_DIR=$scratch/runtime
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache
export CANBERRA_DRIVER=null XDG_SESSION_TYPE=x11
unset WAYLAND_DISPLAY

# x_server WIDTHxHEIGHT
x_server() {
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$1x24" 3>"$scratch/display" >/dev/null 2>"$scratch/xvfb.log" &
  pids+=($!)
  wait_until Xvfb "$scratch/xvfb.log" test -s "$scratch/display"
  export DISPLAY=:$(head -n1 "$scratch/display")
}

# x_window PID TEST: prints the first visible window of process PID whose geometry passes the
# arithmetic TEST (over X, Y, WIDTH and HEIGHT, which it leaves set); fails when none does.
x_window() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if (($2)); then
      echo "$id"
      return 0
    fi
  done
  return 1
}

x_desktop() {
  eval "$(dbus-launch --sh-syntax </dev/null)"
  pids+=("$DBUS_SESSION_BUS_PID")
  openbox >"$scratch/openbox.log" 2>&1 &
  pids+=($!)
  # Windows mapped while openbox is still starting may never be shown: wait until it manages.
  wait_until openbox "$scratch/openbox.log" sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
  # A tray host (XEmbed) for the tray item.
  trayer --edge top --align right --widthtype request --height 24 --transparent false >"$scratch/trayer.log" 2>&1 &
  pids+=($!)
  wait_until trayer "$scratch/trayer.log" sh -c "xwininfo -root -tree | grep -q '\"panel\": (\"panel\" \"trayer\")'"
}
