#!/usr/bin/env bash
# Installs what is missing, builds Vantrope and starts it in the current X session.
# Extra arguments go to the program (for example: --open shot.png).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
build=${VANTROPE_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target vantrope
exec "$build/src/vantrope" "$@"
