#!/usr/bin/env bash
# Sets up and builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# builds the benchmarks, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup-debian.sh"
build="$top/build-test"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIDREL_SANITIZE=ON \
      -DNIDREL_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
