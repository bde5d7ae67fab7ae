#!/usr/bin/env bash
# Installs what is missing, builds Vantrope and its tests, and runs every test: the offscreen
# ones directly, the others on a private Xvfb with openbox, two monitors and a D-Bus session.
# Extra arguments go to ctest (for example: -R Geometry, -L offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
build=${VANTROPE_BUILD_DIR:-build}

# Configures and builds one build folder; cmake's progress shows only when configuring fails,
# its warnings and errors always. Compiler warnings are errors here.
build_in() {
  local folder=$1 progress
  shift
  progress=$(cmake -S . -B "$folder" -G Ninja -DVANTROPE_WERROR=ON "$@") || {
    printf '%s\n' "$progress" >&2
    echo "test.sh: configuring $folder failed" >&2
    exit 1
  }
  cmake --build "$folder" || {
    echo "test.sh: building $folder failed; compiler warnings count as errors here (VANTROPE_WERROR)," \
      "so a warning above fails it too" >&2
    exit 1
  }
}
build_in "$build"

scratch=$(mktemp -d)
source scripts/x-session.sh
# A 3200x1080 screen split into two monitors side by side: 1920x1080 and 1280x1024.
x_server 3200x1080
# The output goes to "left", so its automatic whole-screen monitor does not show up as a third one.
output=$(xrandr | awk '$2 == "connected" { print $1; exit }')
xrandr --setmonitor left 1920/508x1080/286+0+0 "$output" >/dev/null
xrandr --setmonitor right 1280/339x1024/271+1920+0 none >/dev/null
xrandr --output "$output" --primary
x_desktop

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

# The end-to-end run of the program itself, when the whole suite runs.
if [[ $# -eq 0 ]]; then
  bash scripts/selftest.sh "$build/src/vantrope" "$scratch/selftest"
  python3 scripts/check-selftest-test.py "$scratch/selftest"
fi

# The same tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer in a build
# folder of their own; VANTROPE_SKIP_SANITIZERS=1 leaves them out.
if [[ -z ${VANTROPE_SKIP_SANITIZERS:-} ]]; then
  sanitized=${build}-sanitize
  build_in "$sanitized" -DVANTROPE_SANITIZE=ON
  export UBSAN_OPTIONS=print_stacktrace=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  ctest --test-dir "$sanitized" --output-on-failure -j "$(nproc)" "$@"
  if [[ $# -eq 0 ]]; then
    bash scripts/selftest.sh "$sanitized/src/vantrope" "$scratch/selftest-sanitize"
  fi
fi
