#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each on a
# copy of its committed corpus fuzz/corpus/NAME. A target is
# fuzz/NAME_fuzz.cpp, and has its corpus.
#
#   scripts/fuzz.sh [--time SECONDS] [--jobs N] [--merge] [NAME ...]
#   scripts/fuzz.sh --check
#     --time   seconds each target runs (default 30)
#     --jobs   targets run at once (default 2)
#     --merge  then merges what each run found into fuzz/corpus/NAME
#              (-merge=1: only inputs that add coverage are taken)
#     NAME     the targets to run (default: every fuzz/NAME_fuzz.cpp)
#     --check  only checks that every target has its corpus folder and
#              every corpus folder its target
#
# Logs, run corpora and the inputs of crashes, leaks and hangs stay in
# build-fuzz/ (fuzz-logs/, fuzz-corpus/, fuzz-artifacts/). Fails when a target
# fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"

seconds=30
jobs=2
merge=0
check_only=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --merge) merge=1; shift ;;
    --check) check_only=1; shift ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

# Every target, from its source, and whether each has its corpus folder and
# each corpus folder its target.
all_targets=()
for source in "$top"/fuzz/*_fuzz.cpp; do all_targets+=("$(basename "$source" _fuzz.cpp)"); done
mismatched=0
for name in "${all_targets[@]}"; do
  [ -d "$top/fuzz/corpus/$name" ] ||
    { echo "fuzz.sh: fuzz/${name}_fuzz.cpp has no corpus folder fuzz/corpus/$name" >&2; mismatched=1; }
done
for folder in "$top"/fuzz/corpus/*/; do
  name=$(basename "$folder")
  [ -f "$top/fuzz/${name}_fuzz.cpp" ] ||
    { echo "fuzz.sh: fuzz/corpus/$name has no target fuzz/${name}_fuzz.cpp" >&2; mismatched=1; }
done
[ "$mismatched" -eq 0 ] || exit 1
if [ "$check_only" -eq 1 ]; then
  echo "fuzz.sh: ${#all_targets[@]} targets, each with its corpus"
  exit 0
fi
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DNIDREL_FUZZ=ON -DNIDREL_TOOLS=OFF -DNIDREL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_targets >/dev/null

logs="$build/fuzz-logs"
mkdir -p "$logs"
rm -f "$logs"/*.status "$logs/summary.txt"

# Runs one target; its log lines start with the seconds since its start.
run_one() {
  local name=$1
  local binary="$build/fuzz/${name}_fuzz"
  local corpus="$build/fuzz-corpus/$name"
  local artifacts="$build/fuzz-artifacts/$name"
  local log="$logs/$name.log"
  rm -rf "$corpus"
  mkdir -p "$corpus" "$artifacts"
  cp -R "$top/fuzz/corpus/$name/." "$corpus/"
  cd "$build"
  local start=$EPOCHSECONDS status
  set +e
  # The time limit is also enforced from outside, in case a run cannot stop.
  timeout -k 10 $((seconds + 120)) "$binary" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" \
      2>&1 </dev/null | while IFS= read -r line; do
        printf '%d %s\n' $((EPOCHSECONDS - start)) "$line"
      done >"$log"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] && [ "$merge" -eq 1 ]; then
    timeout -k 10 1800 "$binary" -merge=1 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" "$top/fuzz/corpus/$name" "$corpus" \
        >"$logs/$name.merge.log" 2>&1 </dev/null
    status=$?
  fi
  set -e
  echo "$status" >"$logs/$name.status"
}

# One line per target: executions, speed, coverage and when it last grew.
report() {
  local name=$1 log="$logs/$1.log"
  local status
  status=$(cat "$logs/$name.status" 2>/dev/null || echo "?")
  awk -v name="$name" -v status="$status" '
    / cov: / {
      for (i = 1; i <= NF; ++i) {
        if ($i == "cov:") c = $(i + 1)
        if ($i == "ft:") f = $(i + 1)
        if ($i == "corp:") corp = $(i + 1)
      }
      if (c + 0 > cov + 0) { cov = c; cov_at = $1 }
      if (f + 0 > ft + 0) { ft = f; ft_at = $1 }
    }
    /stat::number_of_executed_units:/ { runs = $3 }
    /stat::average_exec_per_sec:/ { speed = $3 }
    END {
      printf "%-15s %-6s %11s %8s %6s %7s %10s %9s %9s\n", name, status == 0 ? "ok" : "FAIL " status,
             runs, speed, cov, ft, corp, cov_at "s", ft_at "s"
    }' "$log"
}

pids=()
for name in "${targets[@]}"; do
  [ -x "$build/fuzz/${name}_fuzz" ] || { echo "fuzz.sh: no target $name" >&2; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$name" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

printf "%-15s %-6s %11s %8s %6s %7s %10s %9s %9s\n" target result runs "exec/s" cov ft corpus \
       "cov-last" "ft-last"
failed=0
for name in "${targets[@]}"; do
  report "$name" | tee -a "$logs/summary.txt"
  if [ "$(cat "$logs/$name.status" 2>/dev/null || echo 1)" != 0 ]; then
    failed=1
    echo "--- $name: $logs/$name.log" >&2
    grep -v -E '^[0-9]+ #[0-9]+' "$logs/$name.log" | tail -n 40 >&2 || true
    find "$build/fuzz-artifacts/$name" -type f -printf 'failing input: %p\n' >&2 || true
  fi
done
if [ "$merge" -eq 1 ]; then
  for name in "${targets[@]}"; do
    echo "fuzz/corpus/$name: $(find "$top/fuzz/corpus/$name" -type f | wc -l) files"
  done
fi
exit "$failed"
