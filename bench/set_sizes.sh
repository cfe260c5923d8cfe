#!/usr/bin/env bash
# set_sizes: what a set of screens costs an intro with scrpack, in one run. Builds scrpack and
# scrgrab (Release), then for each set (the 16 screens 00, 02, ... 30 of ../shared/art/bbs in
# that order, whose concatenation the adaptive-LZ peer's figure in ../shared/art/README.md is
# of; and the 16 screens 04, 06, ... 34, a second set without a peer's figure):
#   1. scrpack -o SET --raw SET.bin with the default choice, pinned to one core, timed (the
#      median of BENCH_PACK_RUNS runs), its report kept;
#   2. the whole: the bytes NASM makes of org 100h and %include "SET.inc", beside the peer's
#      whole, the target (0.85 of it) and what the report says the pieces take as separate
#      includes sharing their routines (the set must take no more);
#   3. the pieces' bytes (scrgrab's IMAGE.ASM of each, assembled) stacked, against what the
#      set's stream unpacks to in DOS: bench/adaptive_unpack_time.asm around the raw stream,
#      at DOSBox cycles=fixed 3000, unpacking the 64000 bytes again and again for BENCH_TICKS
#      timer ticks; the time of one unpack of the whole set, against the target of 2.4 s.
#   bash bench/set_sizes.sh
#        (BENCH_DIR=folder for the scratch folder, default bench/data; BENCH_TICKS=N, default 54,
#         about 3 s; BENCH_PACK_RUNS=N, default 3)
# Needs nasm, dosbox and cmake (bench/packages.txt); no part of the test command.
set -euo pipefail
fail() {
  echo "set_sizes: $*" >&2
  exit 1
}
started=$EPOCHREALTIME
root=$(cd "$(dirname "$0")/.." && pwd)
data=${BENCH_DIR:-$root/bench/data}
ticks=${BENCH_TICKS:-54}
pack_runs=${BENCH_PACK_RUNS:-3}
target_ratio=0.85
target_ms=2400
target_pack_ms=10000
for tool in cmake nasm dosbox cmp od awk; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see bench/packages.txt)"
done
[[ $ticks =~ ^[1-9][0-9]*$ && $pack_runs =~ ^[1-9][0-9]*$ ]] || fail "BENCH_TICKS and BENCH_PACK_RUNS must be positive numbers"
art=$root/../shared/art
[[ -d $art/bbs ]] || fail "no $art/bbs (the screens)"
art=$(cd "$art" && pwd) || fail "cannot enter $art"
# The peer's figure of the first set, as the shared README states it.
peer=$(tr '\n' ' ' <"$art/README.md" | grep -o 'cost the  *adaptive-bit packer [0-9]* bytes of data, [0-9]*' | grep -o '[0-9][0-9]*' | tr '\n' ' ') ||
  fail "no set figure of the peer in $art/README.md"
read -r peer_data peer_whole <<<"$peer"
[[ -n ${peer_whole:-} ]] || fail "no set figure of the peer in $art/README.md"
mkdir -p "$data" || fail "cannot create $data"
data=$(cd "$data" && pwd) || fail "cannot enter $data"
jobs=$(nproc)
((jobs > 8)) && jobs=8
pin=""
command -v taskset >/dev/null && pin="taskset -c 0"

echo "== build"
cmake -S "$root" -B "$data/set-build" -DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF >/dev/null ||
  fail "configuring the build of scrpack failed"
cmake --build "$data/set-build" --target scrpack scrgrab -j"$jobs" >/dev/null || fail "building scrpack and scrgrab failed"
scrpack=$data/set-build/bin/scrpack
scrgrab=$data/set-build/bin/scrgrab

work=$data/sets
rm -rf "$work" || fail "cannot remove $work of an earlier run"
mkdir -p "$work/dos" || fail "cannot create $work"

sets=(first second)
declare -A members
members[first]="00 02 04 06 08 10 12 14 16 18 20 22 24 26 28 30"
members[second]="04 06 08 10 12 14 16 18 20 22 24 26 28 30 32 34"
declare -A whole separate pack_ms unpack_ms
for set in "${sets[@]}"; do
  dir=$work/$set
  mkdir -p "$dir" || fail "cannot create $dir"
  files=()
  : >"$dir/stacked.bin"
  for n in ${members[$set]}; do
    file=$(ls "$art/bbs/$n"-*.ans 2>/dev/null | head -n 1)
    [[ -n $file ]] || fail "no screen $n-*.ans in $art/bbs"
    cp "$file" "$dir/" || fail "cannot copy $file"
    files+=("$(basename "$file")")
    (cd "$dir" && "$scrgrab" "$(basename "$file")" >/dev/null 2>&1 && nasm -f bin -o screen.bin IMAGE.ASM) ||
      fail "scrgrab or nasm failed on $file"
    cat "$dir/screen.bin" >>"$dir/stacked.bin" || fail "cannot stack the screens of $set"
  done
  times=()
  for ((run = 0; run < pack_runs; run++)); do
    t0=$EPOCHREALTIME
    (cd "$dir" && $pin "$scrpack" -o set --raw set.bin "${files[@]}" >report.txt 2>report.err) ||
      fail "scrpack failed on the $set set (see $dir/report.err)"
    times+=("$(awk -v s="$t0" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.0f", (e - s) * 1000 }')")
  done
  pack_ms[$set]=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
  printf 'org 100h\n%%include "set.inc"\n' >"$dir/whole.asm"
  (cd "$dir" && nasm -f bin -o whole.bin whole.asm) || fail "nasm could not assemble the $set set's include"
  whole[$set]=$(stat -c %s "$dir/whole.bin")
  separate[$set]=$(grep -o 'the pieces take [0-9]*' "$dir/report.txt" | grep -o '[0-9]*$') ||
    fail "the report of the $set set gives no separate includes"
  grep -q '^chosen: adaptive' "$dir/report.txt" || fail "the $set set is not in the adaptive layout; the timing here needs it"
  folder=$work/dos/${set:0:8}
  mkdir -p "$folder" || fail "cannot create $folder"
  cp "$dir/set.bin" "$folder/STREAM.BIN" || fail "cannot copy the $set set's stream"
  (cd "$folder" && nasm -f bin -DTICKS="$ticks" -DBYTES=64000 -I "$root/unpack86/" -I "$root/bench/" -o T.COM \
    "$root/bench/adaptive_unpack_time.asm") || fail "nasm could not assemble the timing .COM"
done

{
  printf '[sdl]\noutput=surface\n[cpu]\ncore=normal\ncycles=fixed 3000\n'
  printf '[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\n'
  printf 'mount c %s\nc:\n' "$work/dos"
  for set in "${sets[@]}"; do printf 'cd \\%s\nT.COM\n' "${set:0:8}"; done
  printf 'exit\n'
} >"$work/dos/dosbox.conf" || fail "cannot write the DOSBox configuration"
(cd "$work/dos" && HOME="$work/dos" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout $((ticks * 2 + 120)) dosbox -conf dosbox.conf >dosbox.log 2>&1) || fail "dosbox failed (see $work/dos/dosbox.log)"
for set in "${sets[@]}"; do
  result=$work/dos/${set:0:8}/BENCH.BIN
  [[ $(stat -c %s "$result" 2>/dev/null) == 10 ]] || fail "the $set set left no result of 10 bytes: $result"
  reps=$(od -An -tu4 -N4 "$result" | tr -d ' ')
  read -r t end_di kept < <(od -An -tu2 -j4 -N6 "$result")
  ((reps > 1)) || fail "$result holds $reps unpacks (raise BENCH_TICKS)"
  ((kept == 1)) || fail "the routine did not keep its registers on the $set set"
  ((end_di == 64000)) || fail "the routine returned DI $end_di on the $set set, not 64000"
  cmp "$work/dos/${set:0:8}/SCREEN.BIN" "$work/$set/stacked.bin" >/dev/null ||
    fail "the $set set unpacks in DOS to other bytes than its screens stacked"
  unpack_ms[$set]=$(awk -v r="$reps" -v t="$t" 'BEGIN { printf "%.0f", t * 65536 / 1193182 * 1000 / (r - 0.5) }')
done

echo
echo "== sets of 16 screens: whole = NASM's bytes of org 100h + %include \"set.inc\" (default choice)"
printf '   %-8s %7s %9s %6s %9s %8s %11s %9s\n' set whole separate saved "peer" ratio "unpack ms" "pack ms"
for set in "${sets[@]}"; do
  peer=- ratio=-
  if [[ $set == first ]]; then
    peer=$peer_whole
    ratio=$(awk -v a="${whole[$set]}" -v b="$peer_whole" 'BEGIN { printf "%.3f", a / b }')
  fi
  printf '   %-8s %7s %9s %6s %9s %8s %11s %9s\n' "$set" "${whole[$set]}" "${separate[$set]}" \
    "$((separate[$set] - whole[$set]))" "$peer" "$ratio" "${unpack_ms[$set]}" "${pack_ms[$set]}"
done
echo "   (first: screens ${members[first]}; second: ${members[second]}; peer: the adaptive-LZ peer's"
echo "   $peer_data bytes of data + its 126-byte decompressor on the first set's 64000 bytes)"
awk -v a="${whole[first]}" -v b="$peer_whole" -v r="$target_ratio" 'BEGIN {
  printf "   the first set: %d bytes, %.3f of the peer; target at most %d (%.2f): %s\n", a, a / b, int(b * r), r, (a <= int(b * r)) ? "met" : "NOT met"
}'
for set in "${sets[@]}"; do
  printf '   %s: the set %s its pieces as separate includes (%d against %d); unpacks in %d ms at fixed 3000 (target %d: %s); packs in %d ms on one core (target %d: %s)\n' \
    "$set" "$([[ ${whole[$set]} -le ${separate[$set]} ]] && echo "costs no more than" || echo "COSTS MORE THAN")" \
    "${whole[$set]}" "${separate[$set]}" "${unpack_ms[$set]}" "$target_ms" \
    "$([[ ${unpack_ms[$set]} -le $target_ms ]] && echo met || echo "NOT met")" "${pack_ms[$set]}" "$target_pack_ms" \
    "$([[ ${pack_ms[$set]} -le $target_pack_ms ]] && echo met || echo "NOT met")"
done
echo
echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "   $(dosbox --version 2>/dev/null | grep -m1 -o 'DOSBox version [^,]*'), $(nasm -v)"
echo "   $(date -u '+%Y-%m-%d %H:%M UTC'); the run took $(awk -v s="$started" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.0f", e - s }') s"
