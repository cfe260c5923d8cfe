#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for a bounded time,
# starting from its committed seed corpus (fuzz/<library>/corpus/<target>). Any finding (crash,
# sanitizer report, timeout, leak) fails the run. FUZZ_SECONDS sets the time per target.
set -euo pipefail
cd "$(dirname "$0")"
fail() {
  echo "fuzz.sh: $*" >&2
  exit 1
}
seconds=${FUZZ_SECONDS:-60}
log=$(cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZARN_FUZZ=ON -DZARN_TESTS=OFF 2>&1) || { echo "$log" >&2; fail "configuring build-fuzz/ failed"; }
log=$(cmake --build build-fuzz -j"$(nproc)" 2>&1) || { echo "$log" >&2; fail "building the fuzz targets failed"; }
mkdir -p build-fuzz/findings || fail "cannot create build-fuzz/findings"
targets=$(find build-fuzz -type f -name 'fuzz_*' -perm -u+x | sort) || fail "cannot list the fuzz targets"
[ -n "$targets" ] || fail "the build made no fuzz target"
status=0
for target in $targets; do
  name=$(basename "$target")
  corpus=$(find fuzz/*/corpus -maxdepth 1 -type d -name "$name" 2>/dev/null | head -1 || true)
  work=$(mktemp -d) || fail "cannot create a scratch folder for $name"
  if [ -n "$corpus" ]; then
    cp -r "$corpus"/. "$work"/ || fail "cannot copy the corpus $corpus"
  fi
  log=build-fuzz/findings/$name.log
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix=build-fuzz/findings/"$name"- "$work" >"$log" 2>&1; then
    verdict="no finding"
  else
    verdict="FINDING"
    status=1
    tail -n 40 "$log"
  fi
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "$name: ${seconds}s, $runs runs, $verdict"
  rm -rf "$work"
done
exit $status
