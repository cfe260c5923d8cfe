#!/usr/bin/env bash
# Benchmark of varnox beside the usual tools: builds varnox (Release) and the input generator,
# generates a picture-like file of 12 byte values once, then in one run times varnox (on every
# core and on one), plain copying (cat), zstd -1 (on one core and on all), lz4 -1, gzip -1 and
# pigz -1 (where installed) on it (median of several runs, as a ratio to varnox), the same tools
# on a 4000-byte screen and a 64000-byte picture (200 runs each, time per run), measures varnox's peak resident memory for growing inputs, and compares the
# compressed size of one 1920x1080 frame with gzip -9, zstd -19, xz -9 and lz4 -9.
#   bash bench/run.sh            (BENCH_RUNS=N for N timed runs each, default 7;
#                                 BENCH_SMALL_RUNS=N for the small inputs, default 200;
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

head -c 64000 "$big" >"$data/picture-64000.bin" || fail "cannot write picture-64000.bin"
head -c 4000 "$big" >"$data/screen-4000.bin" || fail "cannot write screen-4000.bin"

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
mean() { awk '{ s += $1 } END { printf "%.6f\n", s / NR }'; }
# Before each timed run the outputs of the last one are removed, untimed: truncating a large
# file whose pages are still being written back makes the system wait, and no tool should pay for
# the run before it.
clean() { rm -f out.vx out.zst out.lz4 out.gz frame.vx temp.cmp Dict.bin || fail "cannot remove the outputs in $work"; }

# The tools, each as a name and a command line on the file $in; pigz where it is installed.
names=(varnox "varnox T=1" cat "zstd -1" "zstd -1 -T0" "lz4 -1" "gzip -1")
commands=(
  "\"$varnox\" \"\$in\" out.vx >/dev/null"
  "VARNOX_THREADS=1 \"$varnox\" \"\$in\" out.vx >/dev/null"
  "cat \"\$in\" >/dev/null"
  "zstd -1 -q -f \"\$in\" -o out.zst"
  "zstd -1 -T0 -q -f \"\$in\" -o out.zst"
  "lz4 -1 -q -f \"\$in\" out.lz4"
  "gzip -1 -c \"\$in\" >out.gz"
)
if command -v pigz >/dev/null; then
  names+=("pigz -1")
  commands+=("pigz -1 -c \"\$in\" >out.gz")
fi
index_of() { local i; for i in "${!names[@]}"; do [[ ${names[$i]} == "$1" ]] && echo "$i"; done; }

# Times every tool on $in, `rounds` times round-robin (so that a slow moment hits every tool
# alike), after one untimed round; the times of tool i go to samples[i], one a line.
declare -A samples
time_all() {
  local rounds=$1 r i
  for i in "${!commands[@]}"; do clean; eval "${commands[$i]}" || fail "failed: ${commands[$i]}"; samples[$i]=""; done
  for ((r = 0; r < rounds; r++)); do
    for i in "${!commands[@]}"; do
      clean
      samples[$i]+="$(time_once "${commands[$i]}")"$'\n'
    done
  done
}
stat_of() { echo -n "${samples[$1]}" | "$2"; }

echo
echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"

in=$big
cat "$in" >/dev/null  # page-cache the input, as for every run after the first
time_all "$runs"
echo
echo "== time on $(basename "$big") (256 MiB, page-cached), median of $runs runs"
vmed=$(stat_of 0 median)
printf '   %-12s %10s %10s %14s\n' tool seconds MiB/s "time/varnox"
for i in "${!commands[@]}"; do
  awk -v n="${names[$i]}" -v t="$(stat_of "$i" median)" -v v="$vmed" \
    'BEGIN { printf "   %-12s %10.4f %10.0f %14.2f\n", n, t, 256 / t, t / v }'
done
awk -v v="$vmed" -v c="$(stat_of "$(index_of cat)" median)" \
  -v z="$(stat_of "$(index_of "zstd -1 -T0")" median)" -v l="$(stat_of "$(index_of "lz4 -1")" median)" 'BEGIN {
  printf "   varnox / cat         = %.3f (target at most 2.5: %s)\n", v / c, (v / c <= 2.5) ? "met" : "NOT met"
  printf "   varnox / lz4 -1      = %.3f (target at most 0.2: %s)\n", v / l, (v / l <= 0.2) ? "met" : "NOT met"
  printf "   varnox / zstd -1 -T0 = %.3f (target at most 0.35: %s)\n", v / z, (v / z <= 0.35) ? "met" : "NOT met"
}'

# Small inputs, where starting the process is nearly all of the time.
small_runs=${BENCH_SMALL_RUNS:-200}
for in in "$data/screen-4000.bin" "$data/picture-64000.bin"; do
  cat "$in" >/dev/null
  time_all "$small_runs"
  echo
  echo "== time per run on $(basename "$in") ($(stat -c %s "$in") bytes), $small_runs runs each, round-robin"
  printf '   %-12s %12s %12s %14s\n' tool "mean ms" "median ms" "mean/varnox"
  vmean=$(stat_of 0 mean)
  for i in "${!commands[@]}"; do
    awk -v n="${names[$i]}" -v m="$(stat_of "$i" mean)" -v d="$(stat_of "$i" median)" -v v="$vmean" \
      'BEGIN { printf "   %-12s %12.3f %12.3f %14.2f\n", n, 1000 * m, 1000 * d, m / v }'
  done
  awk -v v="$vmean" -v l="$(stat_of "$(index_of "lz4 -1")" mean)" 'BEGIN {
    printf "   varnox / lz4 -1 = %.3f (target at most 1.05: %s)\n", v / l, (v / l <= 1.05) ? "met" : "NOT met"
  }'
done

echo
echo "== peak resident memory of varnox (/usr/bin/time -v)"
for size in 1m 64m 256m; do
  clean
  kib=$(/usr/bin/time -v "$varnox" "$data/picture-$size.bin" out.vx 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }')
  printf '   %-5s input: %6d KiB\n' "$size" "$kib"
done

echo
echo "== compressed size of one 1920x1080 frame (one byte per pixel, 12 values)"
frame=$data/frame-1920x1080.bin
"$varnox" "$frame" frame.vx >/dev/null
printf '   %-10s %9d bytes (and Dict.bin, %d bytes)\n' varnox "$(stat -c %s frame.vx)" "$(stat -c %s Dict.bin)"
printf '   %-10s %9d bytes\n' "gzip -9" "$(gzip -9 -c "$frame" | wc -c)"
printf '   %-10s %9d bytes\n' "zstd -19" "$(zstd -19 -q -c "$frame" | wc -c)"
printf '   %-10s %9d bytes\n' "xz -9" "$(xz -9 -c "$frame" | wc -c)"
printf '   %-10s %9d bytes\n' "lz4 -9" "$(lz4 -9 -q -c "$frame" | wc -c)"
printf '   %-10s %9d bytes\n' "original" "$(stat -c %s "$frame")"
