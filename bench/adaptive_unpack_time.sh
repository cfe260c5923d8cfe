#!/usr/bin/env bash
# adaptive_unpack_time: the unpacking time of unpack86/screen_adaptive_unpack.asm under DOSBox,
# at cycles=fixed 3000 and at cycles=max, on every screen of ../shared/art/peer-sizes.tsv (the
# real screens of ../shared/art/bbs/ and the project's samples), measured as bench/scrpack_sizes.sh
# measures the lz routine. Builds scrgrab (Release) and bench/screen_adaptive_time.cpp, then:
#   1. every screen's bytes: scrgrab's IMAGE.ASM of it, assembled (4000 bytes);
#   2. its stream: STREAMS/S.bin for screen S.ans when a folder STREAMS is given (streams written
#      elsewhere, by scrpack for one), else the screen adaptive library's PackScreen's, which
#      screen_adaptive_time writes into the scratch folder after unpacking it with the library's
#      unpacker; with it the packing time on one core (median of BENCH_PACK_RUNS);
#   3. one timing .COM a screen (bench/adaptive_unpack_time.asm around the routine, its table at
#      the default place), run in one DOSBox at each cycles setting: it unpacks the screen again
#      and again for BENCH_TICKS timer ticks (BENCH_MAX_TICKS at cycles=max); every unpacked
#      screen is compared with scrgrab's bytes, DI must come back advanced by 4000, SI just past
#      the stream, BP, SP and the segment registers kept;
#   then one line a screen and the median and the most at fixed 3000 against the target.
#   bash bench/adaptive_unpack_time.sh [STREAMS]
#        (BENCH_DIR=folder for the scratch folder, default bench/data; BENCH_TICKS=N timer ticks a
#         measurement at fixed 3000, default 36, about 2 s; BENCH_MAX_TICKS=N at cycles=max,
#         default 18; BENCH_PACK_RUNS=N, default 5)
# Needs nasm, dosbox and cmake (bench/packages.txt); no part of the test command.
set -euo pipefail
fail() {
  echo "adaptive_unpack_time: $*" >&2
  exit 1
}
started=$EPOCHREALTIME
root=$(cd "$(dirname "$0")/.." && pwd)
data=${BENCH_DIR:-$root/bench/data}
ticks_fixed=${BENCH_TICKS:-36}
ticks_max=${BENCH_MAX_TICKS:-18}
pack_runs=${BENCH_PACK_RUNS:-5}
# The most a screen may take at cycles=fixed 3000.
target_ms=150

(($# <= 1)) || fail "usage: bash bench/adaptive_unpack_time.sh [STREAMS]"
streams=${1:-}
if [[ -n $streams ]]; then
  [[ -d $streams ]] || fail "$streams is no folder of streams"
  streams=$(cd "$streams" && pwd) || fail "cannot enter $streams"
fi
for tool in cmake nasm dosbox cmp od awk; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see bench/packages.txt)"
done
[[ $ticks_fixed =~ ^[1-9][0-9]*$ && $ticks_max =~ ^[1-9][0-9]*$ ]] || fail "BENCH_TICKS and BENCH_MAX_TICKS must be positive numbers"
[[ $pack_runs =~ ^[1-9][0-9]*$ ]] || fail "BENCH_PACK_RUNS must be a positive number, not '$pack_runs'"
art=$root/../shared/art
[[ -f $art/peer-sizes.tsv ]] || fail "no $art/peer-sizes.tsv (the screens)"
art=$(cd "$art" && pwd) || fail "cannot enter $art"
mkdir -p "$data" || fail "cannot create $data"
data=$(cd "$data" && pwd) || fail "cannot enter $data"
jobs=$(nproc)
((jobs > 8)) && jobs=8

echo "== build"
cmake -S "$root" -B "$data/adaptive-build" -DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF >/dev/null ||
  fail "configuring the build of scrgrab failed"
cmake --build "$data/adaptive-build" --target scrgrab -j"$jobs" >/dev/null || fail "building scrgrab failed"
cmake -S "$root/bench" -B "$data/adaptive-time-build" -DBENCH_SCREEN_LZ=ON >/dev/null ||
  fail "configuring the build of screen_adaptive_time failed"
cmake --build "$data/adaptive-time-build" --target screen_adaptive_time -j"$jobs" >/dev/null ||
  fail "building screen_adaptive_time failed"
scrgrab=$data/adaptive-build/bin/scrgrab
adaptive_time=$data/adaptive-time-build/screen_adaptive_time

# Every figure comes from this run: the products of an earlier one are removed first.
work=$data/adaptive-unpack
rm -rf "$work" || fail "cannot remove $work of an earlier run"
mkdir -p "$work/screens" "$work/streams" "$work/dos" || fail "cannot create $work"

names=() files=()
while IFS=$'\t' read -r name _; do
  [[ $name == \#* || -z $name ]] && continue
  if [[ -f $art/bbs/$name ]]; then
    file=$art/bbs/$name
  elif [[ -f $root/samples/$name ]]; then
    file=$root/samples/$name
  else
    fail "peer-sizes.tsv names $name, which is neither in $art/bbs nor in samples/"
  fi
  names+=("$name") files+=("$file")
done <"$art/peer-sizes.tsv"
((${#names[@]} > 0)) || fail "peer-sizes.tsv lists no screen"

pin=""
command -v taskset >/dev/null && pin="taskset -c 0"
source_of_streams="the screen adaptive library's PackScreen"
[[ -n $streams ]] && source_of_streams=$streams
echo "== screens and streams ($source_of_streams)"
declare -A pack_ms
for i in "${!names[@]}"; do
  name=${names[$i]} base=${names[$i]%.*}
  dir=$work/screens/$base
  mkdir -p "$dir" || fail "cannot create $dir"
  cp "${files[$i]}" "$dir/$name" || fail "cannot copy ${files[$i]}"
  (cd "$dir" && "$scrgrab" "$name" >scrgrab.out 2>scrgrab.err) || fail "scrgrab could not show $name (see $dir/scrgrab.err)"
  (cd "$dir" && nasm -f bin -o screen.bin IMAGE.ASM) || fail "nasm could not assemble scrgrab's IMAGE.ASM of $name"
  [[ $(stat -c %s "$dir/screen.bin") == 4000 ]] || fail "the screen bytes of $name are not 4000 bytes"
  stream=$work/streams/$base.bin
  if [[ -n $streams ]]; then
    [[ -f $streams/$base.bin ]] || fail "no stream $streams/$base.bin for $name"
    cp "$streams/$base.bin" "$stream" || fail "cannot copy $streams/$base.bin"
  else
    line=$($pin "$adaptive_time" "$dir/screen.bin" "$pack_runs" "$stream") || fail "screen_adaptive_time failed on $name"
    pack_ms[$i]=$(awk '$1 == "adaptive" { printf "%.1f", $2 / 1000 }' <<<"$line")
  fi
  bytes=$(stat -c %s "$stream")
  ((bytes >= 3 && bytes <= 30000)) || fail "the stream of $name is $bytes bytes: no stream of a 4000-byte screen"
done

# One program folder a screen, A000 on, with a timing .COM for each tick count.
dos=$work/dos
folders=()
for i in "${!names[@]}"; do
  folder=$(printf 'A%03d' "$i")
  mkdir -p "$dos/$folder" || fail "cannot create $dos/$folder"
  cp "$work/streams/${names[$i]%.*}.bin" "$dos/$folder/STREAM.BIN" || fail "cannot copy the stream of ${names[$i]}"
  for t in "$ticks_fixed" "$ticks_max"; do
    (cd "$dos/$folder" && nasm -f bin -DTICKS="$t" -I "$root/unpack86/" -I "$root/bench/" -o "T$t.COM" \
      "$root/bench/adaptive_unpack_time.asm") || fail "nasm could not assemble the timing .COM of ${names[$i]}"
  done
  folders+=("$folder")
done

declare -A ms
for cycles in "fixed 3000" max; do
  t=$ticks_fixed
  [[ $cycles == max ]] && t=$ticks_max
  {
    printf '[sdl]\noutput=surface\n[cpu]\ncore=normal\ncycles=%s\n' "$cycles"
    printf '[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\n'
    printf 'mount c %s\nc:\n' "$dos"
    printf 'cd \\%s\nT%s.COM\n' "${folders[0]}" "$t"  # warm-up: cycles=max takes a moment to rise
    for folder in "${folders[@]}"; do
      printf 'cd \\%s\nT%s.COM\n' "$folder" "$t"
    done
    printf 'exit\n'
  } >"$dos/dosbox.conf" || fail "cannot write $dos/dosbox.conf"
  for folder in "${folders[@]}"; do
    rm -f "$dos/$folder/BENCH.BIN" "$dos/$folder/SCREEN.BIN" || fail "cannot remove the results in $dos/$folder"
  done
  limit=$(((${#folders[@]} + 1) * (t * 55 / 1000 + 3) + 60))
  (cd "$dos" && HOME="$dos" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout "$limit" dosbox -conf dosbox.conf >"dosbox-${cycles// /-}.log" 2>&1) ||
    fail "dosbox failed or ran out of time at cycles=$cycles (see $dos/dosbox-${cycles// /-}.log)"
  for i in "${!names[@]}"; do
    name=${names[$i]} folder=${folders[$i]}
    result=$dos/$folder/BENCH.BIN
    [[ $(stat -c %s "$result" 2>/dev/null) == 10 ]] || fail "$name left no result of 10 bytes at cycles=$cycles: $result"
    reps=$(od -An -tu4 -N4 "$result" | tr -d ' ')
    read -r ticks end_di kept < <(od -An -tu2 -j4 -N6 "$result")
    ((ticks > 0 && reps > 1)) || fail "$result holds $reps unpacks in $ticks ticks (raise BENCH_TICKS or BENCH_MAX_TICKS)"
    ((kept == 1)) || fail "screen_adaptive_unpack did not leave SI past the stream or did not keep BP, SP, SS, DS and ES on $name at cycles=$cycles"
    ((end_di == 4000)) || fail "screen_adaptive_unpack returned DI $end_di on $name, not advanced by 4000"
    cmp "$dos/$folder/SCREEN.BIN" "$work/screens/${name%.*}/screen.bin" >/dev/null 2>&1 ||
      fail "the .COM of $name unpacks another screen at cycles=$cycles: $(cmp "$dos/$folder/SCREEN.BIN" "$work/screens/${name%.*}/screen.bin" 2>&1 | head -n 1)"
    # The loop stops after the first unpack that ends past the last tick, so reps unpacks take at
    # least the ticks and reps - 1 of them less: the time of one is between ticks / reps and
    # ticks / (reps - 1); the figure is the middle, ticks / (reps - 1/2).
    ms[$i,$cycles]=$(awk -v r="$reps" -v t="$ticks" 'BEGIN { printf "%.2f", t * 65536 / 1193182 * 1000 / (r - 0.5) }')
  done
done

echo
echo "== unpacking time of screen_adaptive_unpack under DOSBox, ms per screen"
echo "   ($ticks_fixed timer ticks of unpacks at cycles=fixed 3000, $ticks_max at cycles=max; every screen"
echo "   unpacked in DOS is scrgrab's, byte for byte, DI advanced by 4000, SI past the stream,"
echo "   BP, SP and the segment registers kept)"
printf '   %-21s %7s %10s %8s %9s\n' screen stream "fixed 3000" max "pack ms"
: >"$work/unpack.tsv"
for i in "${!names[@]}"; do
  printf '   %-21s %7s %10s %8s %9s\n' "${names[$i]}" "$(stat -c %s "$work/streams/${names[$i]%.*}.bin")" \
    "${ms[$i,fixed 3000]}" "${ms[$i,max]}" "${pack_ms[$i]:--}"
  printf '%s\t%s\t%s\t%s\n' "${names[$i]}" "$(stat -c %s "$work/streams/${names[$i]%.*}.bin")" "${ms[$i,fixed 3000]}" \
    "${ms[$i,max]}" >>"$work/unpack.tsv" || fail "cannot write $work/unpack.tsv"
done
awk -F'\t' -v target="$target_ms" '{
  m[NR] = $3; x[NR] = $4; if (NR == 1 || $3 > hi) { hi = $3; at = $1 }
} END {
  n = NR
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) {
    if (m[j] < m[i]) { t = m[i]; m[i] = m[j]; m[j] = t }
    if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
  }
  med = (n % 2) ? m[(n + 1) / 2] : (m[n / 2] + m[n / 2 + 1]) / 2
  medx = (n % 2) ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2
  printf "   %d screens at fixed 3000: median %.1f ms, least %.1f, most %.1f (%s); target at most %d ms: %s\n",
    n, med, m[1], hi, at, target, (hi <= target) ? "met" : "NOT met"
  printf "   at cycles=max: median %.2f ms, most %.2f\n", medx, x[n]
}' "$work/unpack.tsv"

echo
echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "   $(dosbox --version 2>/dev/null | grep -m1 -o 'DOSBox version [^,]*'), $(nasm -v)"
echo "   $(date -u '+%Y-%m-%d %H:%M UTC'); the run took $(awk -v s="$started" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.0f", e - s }') s"
