#!/usr/bin/env bash
# Benchmark of varnox beside the usual tools: builds varnox (Release) and the input generator,
# generates a picture-like file of 12 byte values once, then in one run times varnox, plain
# copying (cat), zstd -1, lz4 -1 and gzip -1 on it (median of several runs, as a ratio to
# varnox), measures varnox's peak resident memory for growing inputs, and compares the
# compressed size of one 1920x1080 frame with gzip -9, zstd -19, xz -9 and lz4 -9.
#   bash bench/run.sh            (BENCH_RUNS=N for N timed runs each, default 7;
#                                 BENCH_DIR=folder for the scratch folder, default bench/data)
# Needs the packages of bench/packages.txt; no part of the test command.
set -euo pipefail
fail() {
  echo "bench: $*" >&2
  exit 1
}
root=$(cd "$(dirname "$0")/.." && pwd)
data=${BENCH_DIR:-$root/bench/data}
runs=${BENCH_RUNS:-7}
mkdir -p "$data/work" || fail "cannot create $data/work"
data=$(cd "$data" && pwd) || fail "cannot enter $data"

for tool in zstd lz4 gzip xz /usr/bin/time cmake; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see bench/packages.txt)"
done

echo "== build"
cmake -S "$root" -B "$data/build" -DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF >/dev/null ||
  fail "configuring the build of varnox failed"
cmake --build "$data/build" --target varnox -j"$(nproc)" >/dev/null || fail "building varnox failed"
cmake -S "$root/bench" -B "$data/gen-build" >/dev/null || fail "configuring the input generator failed"
cmake --build "$data/gen-build" -j"$(nproc)" >/dev/null || fail "building the input generator failed"
varnox=$data/build/bin/varnox
gen=$data/gen-build/gen_picture

# Inputs: the 256 MiB file once; the smaller inputs are its first bytes (the first frame is
# 1920x1080 bytes), so all of them come from the same deterministic stream.
big=$data/picture-256m.bin
mib=1048576
if [[ ! -f $big || $(stat -c %s "$big") -ne $((256 * mib)) ]]; then
  echo "== generating $big"
  "$gen" "$big" $((256 * mib)) || fail "generating $big failed"
fi
head -c $((64 * mib)) "$big" >"$data/picture-64m.bin" || fail "cannot write picture-64m.bin"
head -c $((1 * mib)) "$big" >"$data/picture-1m.bin" || fail "cannot write picture-1m.bin"
head -c $((1920 * 1080)) "$big" >"$data/frame-1920x1080.bin" || fail "cannot write frame-1920x1080.bin"

work=$data/work
cd "$work" || fail "cannot enter $work"

# Seconds taken by one command line, from bash's clock (microseconds). A command that fails
# stops the benchmark: its time would be no measurement.
time_once() {
  local start=$EPOCHREALTIME
  eval "$1" || fail "failed: $1"
  local end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.6f\n", $2 - $1 }'
}
median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

names=(varnox copy "zstd -1" "lz4 -1" "gzip -1")
commands=(
  "\"$varnox\" \"$big\" out.vx >/dev/null"
  "cat \"$big\" >/dev/null"
  "zstd -1 -q -f \"$big\" -o out.zst"
  "lz4 -1 -q -f \"$big\" out.lz4"
  "gzip -1 -c \"$big\" >out.gz"
)
cat "$big" >/dev/null || fail "cannot read $big" # page-cache the input, as for every run after the first
for i in "${!commands[@]}"; do eval "${commands[$i]}" || fail "failed: ${commands[$i]}"; done  # one untimed round
declare -A samples
# Before each timed run the outputs of the last one are removed, untimed: truncating a large
# file whose pages are still being written back makes the system wait, and no tool should pay for
# the run before it.
clean() { rm -f out.vx out.zst out.lz4 out.gz frame.vx temp.cmp Dict.bin || fail "cannot remove the outputs in $work"; }
for ((r = 0; r < runs; r++)); do  # round-robin, so that a slow moment hits every tool alike
  for i in "${!commands[@]}"; do
    clean
    seconds=$(time_once "${commands[$i]}") || exit 1
    samples[$i]+="$seconds "
  done
done

echo
echo "== time on $(basename "$big") (256 MiB, page-cached), median of $runs runs"
echo "   machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
vmed=$(echo "${samples[0]}" | tr ' ' '\n' | grep . | median)
printf '   %-10s %10s %10s %14s\n' tool seconds MiB/s "time/varnox"
for i in "${!commands[@]}"; do
  med=$(echo "${samples[$i]}" | tr ' ' '\n' | grep . | median)
  awk -v n="${names[$i]}" -v t="$med" -v v="$vmed" \
    'BEGIN { printf "   %-10s %10.4f %10.0f %14.2f\n", n, t, 256 / t, t / v }'
done
zmed=$(echo "${samples[2]}" | tr ' ' '\n' | grep . | median)
lmed=$(echo "${samples[3]}" | tr ' ' '\n' | grep . | median)
awk -v v="$vmed" -v z="$zmed" -v l="$lmed" 'BEGIN {
  printf "   varnox / zstd -1 = %.3f (target at most 0.4: %s)\n", v / z, (v / z <= 0.4) ? "met" : "NOT met"
  printf "   varnox / lz4 -1  = %.3f (target at most 0.5: %s)\n", v / l, (v / l <= 0.5) ? "met" : "NOT met"
}'

echo
echo "== peak resident memory of varnox (/usr/bin/time -v)"
for size in 1m 64m 256m; do
  clean
  kib=$(/usr/bin/time -v "$varnox" "$data/picture-$size.bin" out.vx 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }') || fail "varnox failed on picture-$size.bin"
  [ -n "$kib" ] || fail "/usr/bin/time gave no peak memory for picture-$size.bin"
  printf '   %-5s input: %6d KiB\n' "$size" "$kib"
done

echo
echo "== compressed size of one 1920x1080 frame (one byte per pixel, 12 values)"
frame=$data/frame-1920x1080.bin
clean
"$varnox" "$frame" frame.vx >/dev/null || fail "varnox failed on $frame"
stream=$(stat -c %s frame.vx) || fail "cannot measure frame.vx"
dictionary=$(stat -c %s Dict.bin) || fail "cannot measure Dict.bin"
printf '   %-10s %9d bytes (and Dict.bin, %d bytes)\n' varnox "$stream" "$dictionary"
for tool in "gzip -9" "zstd -19 -q" "xz -9" "lz4 -9 -q"; do
  # shellcheck disable=SC2086  # the tool and its options are words
  size=$($tool -c "$frame" | wc -c) || fail "$tool failed on $frame"
  printf '   %-10s %9d bytes\n' "${tool% -q}" "$size"
done
size=$(stat -c %s "$frame") || fail "cannot measure $frame"
printf '   %-10s %9d bytes\n' "original" "$size"
