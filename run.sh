#!/usr/bin/env bash
# Installs what is missing, builds, and starts the demo game in a window.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
# Only what the demo needs: ./test.sh builds the tests and benchmarks.
./scripts/build.sh --target pze --target pzpack --target demo
cd build/demo
exec ../pze "$@"
