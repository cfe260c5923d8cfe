#!/usr/bin/env bash
# Builds every program twice, plain (Release, in build/) and with AddressSanitizer +
# UndefinedBehaviorSanitizer (in build-san/), and runs the whole test suite in both builds.
# Every step that fails stops the script with a line saying which one.
set -euo pipefail
cd "$(dirname "$0")"
fail() {
  echo "test.sh: $*" >&2
  exit 1
}
jobs=$(nproc)
# demo.sh may have configured build/ without the tests; they are turned on here.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=ON ||
  fail "configuring the plain build (build/) failed"
cmake --build build -j"$jobs" || fail "the plain build (build/) failed"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_SANITIZE=ON -DZARN_TESTS=ON ||
  fail "configuring the sanitizer build (build-san/) failed"
cmake --build build-san -j"$jobs" || fail "the sanitizer build (build-san/) failed"
ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs" || fail "tests failed in the plain build (build/)"
# The 5 GiB input (VARNOX_BIG_TEST=1) checks figures, not memory safety: the plain build runs it.
env -u VARNOX_BIG_TEST ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-san --no-tests=error --output-on-failure -j"$jobs" ||
  fail "tests failed in the sanitizer build (build-san/)"
