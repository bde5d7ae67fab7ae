#!/usr/bin/env bash
# How much memory the real program holds through a session of use, as users run it: a private
# Xvfb (4K unless a size is given) with openbox, trayer as the tray host and a session bus, the
# desktop image of DesktopImage.h as the wallpaper, and the program on fresh settings
# (thumbnail after capture, copying and saving on). Every step goes through its real hot keys,
# pressed with xdotool; the resident set size (VmRSS of /proc, the program's and that of the text
# recognition engine's program while one runs) is read ten seconds after the last action of each step:
#   idle in the tray after the start;
#   after 10 full-screen captures into the thumbnail;
#   after 5 editors opened from the thumbnail and closed;
#   after 5 text recognitions of an area of the screen, and a minute after that, when the
#   recognition engine has ended.
# Run from the source folder after building with -DVANTROPE_BUILD_BENCH=ON:
#   bash bench/memory-run.sh [build folder] [WIDTHxHEIGHT]
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build}")
size=${2:-3840x2160}
program=$build/src/vantrope
desktop=$build/bench/CaptureToFileBench
idleSeconds=${VANTROPE_IDLE_SECONDS:-10}

scratch=$(mktemp -d)
source scripts/x-session.sh
unset QT_QPA_PLATFORM

# Waits up to ten seconds for a command to succeed.
await() {
  for _ in $(seq 200); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "gave up waiting for: $*" >&2
  exit 1
}

x_server "$size"
x_desktop
# The desktop image as the wallpaper, read off the screen while another program shows it: a
# window of its own would cover the thumbnail and the editor.
"$desktop" --show-desktop -platform xcb >"$scratch/desktop.log" 2>/dev/null &
desktopPid=$!
await test -s "$scratch/desktop.log"
import -window root "$scratch/desktop.png"
kill "$desktopPid"
# display exits with 1 even when it has set the wallpaper.
display -window root "$scratch/desktop.png" || true

captures=$scratch/Capturas
mkdir -p "$captures"
mkdir -p "$XDG_CONFIG_HOME/Vantrope"
cat >"$XDG_CONFIG_HOME/Vantrope/Vantrope.json" <<EOF
{"afterCapture": "thumbnail", "autoCopy": true, "autoSave": true, "hasLaunchedBefore": true,
 "saveFolder": "$captures", "shortcutPreset": "controlShift"}
EOF

"$program" >"$scratch/vantrope.log" 2>&1 &
pid=$!
pids+=("$pid")
# In the tray: the item sits inside the host's window.
await sh -c "xwininfo -root -tree | grep -A40 '\"panel\": (\"panel\" \"trayer\")' | grep -q '\"vantrope\"'"

# VmRSS, and its parts: the heap and other private memory, mapped files (libraries), shared
# memory; the program's with those of the programs it started (a text recognition engine's).
rss() {
  local children
  children=$(pgrep -P "$pid" | sed 's|.*|/proc/&/status|' || true)
  awk -v step="$1" -v self="/proc/$pid/status" '
    /^(VmRSS|RssAnon|RssFile|RssShmem):/ { kib[$1] += $2; if (FILENAME != self) started += ($1 == "VmRSS:") * $2 }
    END { printf "  %-40s %6.1f MiB  (private %.1f, files %.1f, shared %.1f; started programs %.1f)\n", step,
          kib["VmRSS:"] / 1024, kib["RssAnon:"] / 1024, kib["RssFile:"] / 1024, kib["RssShmem:"] / 1024,
          started / 1024 }' "/proc/$pid/status" $children
}

pngCount() { find "$captures" -name "*.png" | wc -l; }
morePngsThan() { test "$(pngCount)" -gt "$1"; }

# One full-screen capture, until its PNG is in the folder and the thumbnail is on screen.
fullScreen() {
  local before
  before=$(pngCount)
  xdotool key ctrl+shift+3
  await morePngsThan "$before"
  await thumbnail
}

# The thumbnail's window: a small window of ours at the screen's bottom right.
thumbnail() { x_window "$pid" "WIDTH < 600 && HEIGHT < 600 && Y > ${size#*x} / 2"; }
# The overlay: a window of ours as wide as the screen.
overlayOpen() { x_window "$pid" "WIDTH == ${size%x*}"; }
# An editor: a large window of ours, narrower than the screen.
editorOpen() { x_window "$pid" "WIDTH >= 600 && WIDTH < ${size%x*}"; }
editorClosed() { ! editorOpen; }

echo "Vantrope's memory through a session (Xvfb $size, openbox, trayer, session bus), VmRSS $idleSeconds s after each step"
sleep "$idleSeconds"
rss "idle in the tray"

for _ in $(seq 10); do fullScreen; done
sleep "$idleSeconds"
rss "after 10 captures into the thumbnail"

for _ in $(seq 5); do
  fullScreen
  eval "$(xdotool getwindowgeometry --shell "$(thumbnail)")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  await editorOpen
  [[ -n ${VANTROPE_SHOTS:-} ]] && import -window root "$VANTROPE_SHOTS/editor.png"
  xdotool key ctrl+w
  await editorClosed
done
sleep "$idleSeconds"
rss "after 5 editors opened and closed"

for run in $(seq 5); do
  echo "nada $run" | xclip -selection clipboard
  xdotool key ctrl+shift+4
  await overlayOpen
  # The code editor's first lines on the desktop image.
  xdotool mousemove 400 300 mousedown 1 mousemove 900 500 mousemove 1200 700 mouseup 1
  await sh -c "xclip -o -selection clipboard | grep -qv '^nada $run\$'"
done
echo "  (the text copied last begins: $(xclip -o -selection clipboard | head -c 40 | tr '\n' ' '))"
sleep "$idleSeconds"
rss "after 5 text recognitions"
# The recognition engine ends after a minute without use.
sleep 60
rss "a minute later"
echo "targets: idle <= 30 MiB, <= 60 MiB after each of the others"
