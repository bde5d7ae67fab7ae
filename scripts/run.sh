#!/usr/bin/env bash
# Installs what is missing to build and run (not the test tools), builds Vantrope and starts it
# in the current X session.
# Extra arguments go to the program (for example: --open shot.png).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh run
build=${VANTROPE_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target vantrope
exec "$build/src/vantrope" "$@"
