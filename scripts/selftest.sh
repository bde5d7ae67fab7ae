#!/usr/bin/env bash
# Runs the built-in self-test end to end on the X server of $DISPLAY (set up by test.sh: window
# manager, tray host), with settings and data folders of its own, then checks what it wrote.
# usage: selftest.sh VANTROPE SCRATCH
set -euo pipefail
vantrope=$1 scratch=$2
here=$(dirname "$0")
mkdir -p "$scratch"
# The run changes settings and the clipboard: never against the user's own folders.
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Another program's window for the window capture.
xmessage -geometry 420x200+40+40 "Otra aplicación" 2>/dev/null &
other=$!
trap 'kill $other 2>/dev/null || true' EXIT
for _ in $(seq 100); do xwininfo -root -tree 2>/dev/null | grep -q '"xmessage"' && break; sleep 0.05; done

# The full-screen capture takes the display under the pointer: the primary one.
xdotool mousemove 400 300
status=0
timeout 120 "$vantrope" --selftest "$scratch/out" --overlay >"$scratch/stdout" 2>"$scratch/stderr" || status=$?
python3 "$here/check-selftest.py" "$scratch/out" "$scratch/stdout" "$status" || {
  echo "--- self-test standard error:" >&2; tail -20 "$scratch/stderr" >&2; exit 1; }

# --keep-open leaves the program running once the log is written.
"$vantrope" --selftest "$scratch/kept" --keep-open >/dev/null 2>&1 &
kept=$!
for _ in $(seq 600); do [[ -e $scratch/kept/selftest.log ]] && break; sleep 0.1; done
sleep 1
if [[ ! -e $scratch/kept/selftest.log ]] || ! kill -0 "$kept" 2>/dev/null; then
  echo "self-test with --keep-open: not running after writing its log" >&2; exit 1
fi
kill "$kept"; wait "$kept" 2>/dev/null || true
echo "self-test: passed"
