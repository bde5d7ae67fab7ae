#!/usr/bin/env bash
# How often the editor's window changes on the X server while an arrow and a pen stroke are
# dragged out in an editor opened on a 4K capture, as another X client sees it (Damage), under
# Xvfb with openbox, a tray host and a session bus, without and with a compositing manager.
# Usage: bash bench/drag-frames.sh [BUILD-DIR]   (a build with -DVANTROPE_BUILD_BENCH=ON)
set -euo pipefail
build=$(realpath "${1:-build}")
cd "$(dirname "$0")/.."
vantrope=$build/src/vantrope
watch=$build/bench/DragFrameWatch
[[ -x $vantrope && -x $watch ]] || { echo "build Vantrope and its benchmarks into $build first" >&2; exit 1; }

scratch=$(mktemp -d)
source scripts/x-session.sh
x_server 3840x2160
x_desktop

# A screenshot-like 4K image: a gradient with blocks of colour and text.
convert -size 3840x2160 gradient:'#1E3C72-#2A5298' -fill '#F0C040' -draw 'rectangle 200,200 1400,1000' \
  -fill white -pointsize 120 -draw "text 300,600 'Vantrope'" "$scratch/capture.png"

"$vantrope" >"$scratch/vantrope.log" 2>&1 &
pids+=($!)
sleep 1
"$vantrope" --open "$scratch/capture.png"
# The editor is the program's one large window.
program=${pids[-1]}
wait_until "the editor window" "$scratch/vantrope.log" x_window "$program" "WIDTH > 1000"
window=$(x_window "$program" "WIDTH > 1000")
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "editor window ${WIDTH}x${HEIGHT} for a 3840x2160 capture"
sleep 1

drag() {
  local what=$1 key=$2
  xdotool windowactivate --sync "$window" key "$key"
  sleep 0.3
  # Across the middle of the canvas, away from the bars.
  printf '  %-28s' "$what:"
  "$watch" "$window" $((X + WIDTH / 4)) $((Y + HEIGHT / 4)) $((X + WIDTH * 3 / 4)) $((Y + HEIGHT * 3 / 5))
  xdotool key ctrl+z
  sleep 0.3
}

for compositing in no yes; do
  if [[ $compositing == yes ]]; then
    xcompmgr >/dev/null 2>&1 &
    pids+=($!)
    sleep 0.5
    echo "with a compositing manager (xcompmgr)"
  else
    echo "without a compositing manager"
  fi
  drag "arrow" a
  drag "pen" p
done
