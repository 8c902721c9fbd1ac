#!/usr/bin/env bash
# Installs what is missing, builds the game and its content, and starts it.
# Extra arguments go to the game (for example --windowed or --practice 1).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "${QUORBIT_JOBS:-$(nproc)}"
exec build/release/quorbit "$@"
