#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and
# end-to-end tests (build/), then, in the sanitizer build (build-fuzz/, clang,
# ASan and UBSan), the fuzz targets briefly, the tests that need the
# sanitizers and the script games under Duktape's GC torture option.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh
jobs=$(nproc)
(cd build && ctest --output-on-failure --parallel "$jobs" --timeout 600)

if [ -n "$(ls fuzz/fuzz_*.cpp 2>/dev/null)" ]; then
  generator=()
  if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
  if [ ! -f build-fuzz/CMakeCache.txt ]; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" \
      -DCMAKE_BUILD_TYPE=Release -DPZE_FUZZ=ON -DPZE_GC_TORTURE=ON
  else
    cmake -S . -B build-fuzz -DPZE_GC_TORTURE=ON >/dev/null
  fi
  cmake --build build-fuzz --parallel "$jobs" --target fuzz_targets sanitized_tests pze_gc_torture pzpack \
    x11_box_answerer
  (cd build-fuzz && ctest --output-on-failure --parallel "$jobs" -L 'fuzz|sanitized|gc_torture')
fi
