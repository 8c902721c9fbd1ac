#!/usr/bin/env bash
# Installs what is missing, builds everything (content included) with warnings
# as errors, and runs every test headless. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$(mktemp -d)"
fi
cmake --preset ci
jobs="${QUORBIT_JOBS:-$(nproc)}"
cmake --build --preset ci --parallel "$jobs"
ctest --preset ci -j "$jobs"
