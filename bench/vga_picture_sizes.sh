#!/usr/bin/env bash
# vga_picture_sizes: the picture adaptive code on the VGA pictures of ../shared/art/pics/ against
# the two peers of its peer-sizes.tsv. Builds bench/vga_picture_pack.cpp (Release), packs each
# NAME.raw with its NAME.pal (checking that the library unpacks it to itself), assembles
# unpack86/picture_adaptive_unpack.asm (the unpacker and the DAC setter) and prints per picture:
# the colours used, our stream, our whole (routine + stream), the adaptive-LZ peer's whole (its
# data + its 126-byte decompressor) and ours against it, the LZ peer's whole (data + 79) and ours
# against it, the general packers' sizes of the pixels and the palette from the same file
# (deflate -9 raw, xz -9e, an optimised PNG), and the packing time; then the medians and the
# targets (0.85 and 0.75 at the median, none above the adaptive-LZ peer). Then, unless BENCH_NO_TIME is set, the routine's
# time in DOSBox at cycles=fixed 3000 on each stream (unpack86/tests/pictest.asm, which also
# checks nothing: the tests compare its pixels), against the 2-second target.
#   bash bench/vga_picture_sizes.sh   (BENCH_DIR=folder for the scratch folder, default bench/data)
# Needs cmake, nasm and, for the times, dosbox (bench/packages.txt); no part of the test command.
set -euo pipefail
fail() {
  echo "vga_picture_sizes: $*" >&2
  exit 1
}
root=$(cd "$(dirname "$0")/.." && pwd)
data=${BENCH_DIR:-$root/bench/data}
pics=$root/../shared/art/pics
tools="cmake nasm awk sort od"
[[ -n ${BENCH_NO_TIME:-} ]] || tools="$tools dosbox"
for tool in $tools; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see bench/packages.txt)"
done
[[ -f $pics/peer-sizes.tsv ]] || fail "no $pics/peer-sizes.tsv (the pictures)"
pics=$(cd "$pics" && pwd) || fail "cannot enter $pics"
mkdir -p "$data" || fail "cannot create $data"
data=$(cd "$data" && pwd) || fail "cannot enter $data"
work=$data/vga-pictures
rm -rf "$work" || fail "cannot remove $work of an earlier run"
mkdir -p "$work/streams" "$work/dos" || fail "cannot create $work"
jobs=$(nproc)
((jobs > 6)) && jobs=6

echo "== build"
cmake -S "$root/bench" -B "$data/vga-picture-build" -DBENCH_VGA_PICTURE=ON >/dev/null ||
  fail "configuring the build of vga_picture_pack failed"
cmake --build "$data/vga-picture-build" --target vga_picture_pack -j"$jobs" >/dev/null || fail "building vga_picture_pack failed"
printf 'org 0\n%%include "picture_adaptive_unpack.asm"\n' >"$work/routine.asm"
nasm -f bin -I "$root/unpack86/" -o "$work/routine.bin" "$work/routine.asm" || fail "assembling the routine failed"
routine=$(wc -c <"$work/routine.bin")

names=()
while IFS=$'\t' read -r name _; do
  [[ $name == \#* || -z $name ]] && continue
  [[ -f $pics/$name.raw && -f $pics/$name.pal ]] || fail "peer-sizes.tsv names $name, which has no .raw and .pal in $pics"
  names+=("$name")
done <"$pics/peer-sizes.tsv"
((${#names[@]} > 0)) || fail "peer-sizes.tsv names no picture"
args=()
for name in "${names[@]}"; do args+=("$pics/$name"); done
"$data/vga-picture-build/vga_picture_pack" "$work/streams" "${args[@]}" >"$work/packed.tsv" || fail "packing failed"

echo "== sizes (bytes; the routine, unpacker and DAC setter, is $routine)"
awk -F'\t' -v routine="$routine" '
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  FNR == NR { colours[$1] = $2; stream[$1] = $3; ms[$1] = $7; next }
  /^#/ || $1 == "" { next }
  {
    n++; whole = routine + stream[$1]
    r1[n] = whole / $3; r2[n] = whole / $5
    if (whole > $3) above++
    printf "%-16s %3d colours  stream %6d  whole %6d  adaptive-LZ %6d  %.3f  LZ %6d  %.3f  deflate %6d  xz %6d  PNG %6d  packing %5.0f ms\n",
           $1, colours[$1], stream[$1], whole, $3, r1[n], $5, r2[n], $7, $8, $9, ms[$1]
  }
  END {
    printf "median against the adaptive-LZ peer %.3f (target 0.85), against the LZ peer %.3f (target 0.75); %d of %d above the adaptive-LZ peer (target none)\n",
           median(r1, n), median(r2, n), above, n
  }' "$work/packed.tsv" "$pics/peer-sizes.tsv"

[[ -z ${BENCH_NO_TIME:-} ]] || exit 0
echo "== unpacking time at DOSBox cycles=fixed 3000 (BIOS ticks of 1/18.2 s)"
nasm -f bin -I "$root/unpack86/" -o "$work/dos/PICTEST.COM" "$root/unpack86/tests/pictest.asm" || fail "assembling the driver failed"
n=0
for name in "${names[@]}"; do
  cp "$work/streams/$name.pic" "$work/dos/P$(printf '%02d' "$n").BIN" || fail "cannot copy the stream of $name"
  n=$((n + 1))
done
cat >"$work/dos/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
core=normal
cycles=fixed 3000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c $work/dos
c:
PICTEST.COM
exit
CONF
(cd "$work/dos" && HOME=$work/dos SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 600 dosbox -conf dosbox.conf >dosbox.log 2>&1) ||
  fail "DOSBox did not end normally (see $work/dos/dosbox.log)"
n=0
for name in "${names[@]}"; do
  file=$work/dos/R$(printf '%02d' "$n").BIN
  [[ -f $file ]] || fail "the driver wrote no times for $name"
  ticks=$(od -An -tu2 -j12 -N2 "$file" | tr -d ' ')
  awk -v name="$name" -v t="$ticks" 'BEGIN { printf "%-16s %3d ticks  %.2f s%s\n", name, t, t / 18.2065, (t / 18.2065 > 2 ? "  (above the 2 s target)" : "") }'
  n=$((n + 1))
done
