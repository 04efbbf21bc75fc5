#!/usr/bin/env bash
# Sets up and builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# builds the benchmarks, and runs every test; then builds the fuzz targets
# with clang and runs each for 30 s, two at a time (logs and the inputs of any
# crash stay in build-fuzz/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup-debian.sh"
build="$top/build-test"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIDREL_SANITIZE=ON \
      -DNIDREL_TESTS=ON -DNIDREL_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 600)
"$top/scripts/fuzz.sh" --time 30 --jobs 2
