#!/usr/bin/env bash
# Installs what is missing, builds, and starts the demo game in a window.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh
cd build/demo
exec ../pze "$@"
