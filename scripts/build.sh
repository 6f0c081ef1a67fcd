#!/usr/bin/env bash
# Configures (once) and builds the project in build/. Used by run.sh and test.sh.
#
# usage: scripts/build.sh [--target NAME]... [cmake configure options]
# Without --target everything is built (engine, tools, demo, tests and
# benchmarks); with it only the targets named and what they need.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${PZE_BUILD_DIR:-build}
targets=()
configure_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --target) targets+=(--target "$2"); shift 2 ;;
    *) configure_args+=("$1"); shift ;;
  esac
done
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release "${configure_args[@]}"
fi
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
