#!/usr/bin/env bash
# vga_picture_mix_sizes: the picture mix code on the VGA pictures of ../shared/art/pics/ against
# the picture adaptive code and the two peers of its peer-sizes.tsv. Builds
# bench/vga_picture_mix_pack.cpp and bench/vga_picture_pack.cpp (Release), packs each NAME.raw
# with its NAME.pal with both (each checking that its library unpacks it to itself), assembles
# both routines (unpacker and DAC setter) and prints per picture: the colours used, the mix
# stream, its whole (routine + stream), the adaptive code's whole, the adaptive-LZ peer's whole
# (its data + its 126-byte decompressor) and the mix whole against it, the mix stream against
# the peer's data, the LZ peer's whole (data + 79) and the mix whole against it, and the packing
# time; then the medians. Then, unless BENCH_NO_TIME is set, the mix routine's time in DOSBox at
# cycles=fixed 50000 on each stream (unpack86/tests/mixtest.asm, which checks nothing: the tests
# compare its pixels), against the 2-second target, and at cycles=fixed 3000 on one picture.
#   bash bench/vga_picture_mix_sizes.sh   (BENCH_DIR=folder for the scratch folder, default bench/data)
# Needs cmake, nasm and, for the times, dosbox (bench/packages.txt); no part of the test command.
set -euo pipefail
fail() {
  echo "vga_picture_mix_sizes: $*" >&2
  exit 1
}
root=$(cd "$(dirname "$0")/.." && pwd)
data=${BENCH_DIR:-$root/bench/data}
pics=$root/../shared/art/pics
tools="cmake nasm awk od"
[[ -n ${BENCH_NO_TIME:-} ]] || tools="$tools dosbox"
for tool in $tools; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see bench/packages.txt)"
done
[[ -f $pics/peer-sizes.tsv ]] || fail "no $pics/peer-sizes.tsv (the pictures)"
pics=$(cd "$pics" && pwd) || fail "cannot enter $pics"
mkdir -p "$data" || fail "cannot create $data"
data=$(cd "$data" && pwd) || fail "cannot enter $data"
work=$data/vga-picture-mix
rm -rf "$work" || fail "cannot remove $work of an earlier run"
mkdir -p "$work/streams" "$work/adaptive" "$work/dos" || fail "cannot create $work"
jobs=$(nproc)
((jobs > 6)) && jobs=6

echo "== build"
build=$data/vga-picture-mix-build
cmake -S "$root/bench" -B "$build" -DBENCH_VGA_PICTURE=ON -DBENCH_VGA_PICTURE_MIX=ON >/dev/null ||
  fail "configuring the build of the packers failed"
cmake --build "$build" --target vga_picture_pack vga_picture_mix_pack -j"$jobs" >/dev/null || fail "building the packers failed"
for layout in mix adaptive; do
  printf 'org 0\n%%include "picture_%s_unpack.asm"\n' "$layout" >"$work/$layout.asm"
  nasm -f bin -I "$root/unpack86/" -o "$work/$layout.bin" "$work/$layout.asm" || fail "assembling the $layout routine failed"
done
routine=$(wc -c <"$work/mix.bin")
adaptive=$(wc -c <"$work/adaptive.bin")

names=()
while IFS=$'\t' read -r name _; do
  [[ $name == \#* || -z $name ]] && continue
  [[ -f $pics/$name.raw && -f $pics/$name.pal ]] || fail "peer-sizes.tsv names $name, which has no .raw and .pal in $pics"
  names+=("$name")
done <"$pics/peer-sizes.tsv"
((${#names[@]} > 0)) || fail "peer-sizes.tsv names no picture"
args=()
for name in "${names[@]}"; do args+=("$pics/$name"); done
"$build/vga_picture_mix_pack" "$work/streams" "${args[@]}" >"$work/mix.tsv" || fail "packing with the mix code failed"
"$build/vga_picture_pack" "$work/adaptive" "${args[@]}" >"$work/adaptive.tsv" || fail "packing with the adaptive code failed"

echo "== sizes (bytes; the mix routine, unpacker and DAC setter, is $routine, the adaptive one $adaptive)"
awk -F'\t' -v routine="$routine" -v adaptive="$adaptive" '
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  FILENAME ~ /mix.tsv$/ { colours[$1] = $2; stream[$1] = $3; ms[$1] = $7; next }
  FILENAME ~ /adaptive.tsv$/ { astream[$1] = $3; next }
  /^#/ || $1 == "" { next }
  {
    n++; whole = routine + stream[$1]; awhole = adaptive + astream[$1]
    r0[n] = whole / awhole; r1[n] = whole / $3; rd[n] = stream[$1] / $4; r2[n] = whole / $5
    if (whole > $3) above++
    sum += stream[$1]; asum += astream[$1]
    printf "%-16s %3d colours  stream %6d  whole %6d  adaptive %6d %.3f  adaptive-LZ %6d %.3f  data %.3f  LZ %6d %.3f  packing %4.0f ms\n",
           $1, colours[$1], stream[$1], whole, awhole, r0[n], $3, r1[n], rd[n], $5, r2[n], ms[$1]
  }
  END {
    printf "streams: %d against the adaptive code'"'"'s %d (%.3f)\n", sum, asum, sum / asum
    printf "medians: the whole against the adaptive code'"'"'s %.3f, against the adaptive-LZ peer'"'"'s %.3f (its data %.3f), against the LZ peer'"'"'s %.3f; %d of %d above the adaptive-LZ peer\n",
           median(r0, n), median(r1, n), median(rd, n), median(r2, n), above, n
  }' "$work/mix.tsv" "$work/adaptive.tsv" "$pics/peer-sizes.tsv"

[[ -z ${BENCH_NO_TIME:-} ]] || exit 0
nasm -f bin -I "$root/unpack86/" -o "$work/dos/MIXTEST.COM" "$root/unpack86/tests/mixtest.asm" || fail "assembling the driver failed"
# run CYCLES NAME...: the driver on those pictures' streams, one line of time each
run() {
  local cycles=$1 n=0 name file ticks
  shift
  rm -f "$work/dos/"[PORLD][0-9][0-9].BIN
  for name in "$@"; do
    cp "$work/streams/$name.pmx" "$work/dos/P$(printf '%02d' "$n").BIN" || fail "cannot copy the stream of $name"
    n=$((n + 1))
  done
  cat >"$work/dos/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
core=normal
cycles=fixed $cycles
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c $work/dos
c:
MIXTEST.COM
exit
CONF
  (cd "$work/dos" && HOME=$work/dos SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 900 dosbox -conf dosbox.conf >dosbox.log 2>&1) ||
    fail "DOSBox did not end normally (see $work/dos/dosbox.log)"
  n=0
  for name in "$@"; do
    file=$work/dos/R$(printf '%02d' "$n").BIN
    [[ -f $file ]] || fail "the driver wrote no times for $name"
    ticks=$(od -An -tu2 -j12 -N2 "$file" | tr -d ' ')
    awk -v name="$name" -v t="$ticks" 'BEGIN { printf "%-16s %3d ticks  %.2f s%s\n", name, t, t / 18.2065, (t / 18.2065 > 2 ? "  (above 2 s)" : "") }'
    n=$((n + 1))
  done
}
echo "== unpacking time at DOSBox cycles=fixed 50000 (BIOS ticks of 1/18.2 s)"
run 50000 "${names[@]}"
echo "== unpacking time at DOSBox cycles=fixed 3000"
run 3000 "${names[$((${#names[@]} - 1))]}"
