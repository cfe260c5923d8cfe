#!/usr/bin/env bash
# Builds every program twice, plain (Release) and with AddressSanitizer + UndefinedBehaviorSanitizer,
# and runs the whole test suite in both builds.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_SANITIZE=ON
cmake --build build-san -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# The 5 GiB input (VARNOX_BIG_TEST=1) checks figures, not memory safety: the plain build runs it.
env -u VARNOX_BIG_TEST ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-san --output-on-failure -j"$jobs"
