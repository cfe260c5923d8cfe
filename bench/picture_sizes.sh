#!/usr/bin/env bash
# picture_sizes: the screen's picture, in one run. Builds scrpack and scrgrab (Release) and
# bench/picture_time.cpp, then:
#   1. for the project's three samples and the 18 real screens of ../shared/art/bbs/: the PNG of
#      `scrpack S.ans --png` beside what `optipng -o2` makes of it, and their ratio; the totals;
#   2. the time on one core of drawing the picture (DrawScreenPicture) and of encoding the PNG:
#      the slowest of those screens (their 4000 bytes as scrgrab captures them, assembled by
#      NASM), and a piece of 400 rows made of them one under the other.
#   bash bench/picture_sizes.sh   (BENCH_DIR=folder for the scratch folder, default bench/data;
#                                  BENCH_RUNS=N timed runs each, default 21)
# Needs optipng, nasm and cmake (bench/packages.txt) and the font of Debian's console-data
# package; no part of the test command.
set -euo pipefail
fail() {
  echo "picture_sizes: $*" >&2
  exit 1
}
root=$(cd "$(dirname "$0")/.." && pwd)
data=${BENCH_DIR:-$root/bench/data}
font=/usr/share/consolefonts/default8x16.psf.gz
for tool in optipng nasm cmake; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see bench/packages.txt)"
done
[ -f "$font" ] || fail "$font is missing (Debian package console-data)"
mkdir -p "$data/pictures" || fail "cannot create $data/pictures"
data=$(cd "$data" && pwd) || fail "cannot enter $data"
work=$data/pictures

echo "== build"
cmake -S "$root" -B "$data/build" -DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF >/dev/null ||
  fail "configuring the build failed"
cmake --build "$data/build" --target scrpack scrgrab -j"$(nproc)" >/dev/null || fail "building scrpack and scrgrab failed"
cmake -S "$root/bench" -B "$data/picture-build" -DBENCH_PICTURE=ON >/dev/null || fail "configuring picture_time failed"
cmake --build "$data/picture-build" --target picture_time -j"$(nproc)" >/dev/null || fail "building picture_time failed"
scrpack=$data/build/bin/scrpack
scrgrab=$data/build/bin/scrgrab

screens=("$root"/samples/*.ans)
if [ -d "$root/../shared/art/bbs" ]; then
  screens+=("$root"/../shared/art/bbs/*.ans)
else
  echo "(../shared/art/bbs is not beside the project: the samples alone)"
fi

echo
echo "== PNG sizes: scrpack --png beside optipng -o2 of it"
printf '%-22s %9s %9s %7s\n' screen scrpack optipng ratio
total=0
optimised=0
worst=0
raws=()
for s in "${screens[@]}"; do
  name=$(basename "$s" .ans)
  "$scrpack" "$s" -o "$work/$name" --png "$work/$name.png" >/dev/null || fail "scrpack could not draw $s"
  cp "$work/$name.png" "$work/$name-optipng.png" || fail "cannot copy $name.png"
  optipng -quiet -o2 "$work/$name-optipng.png" || fail "optipng failed on $name.png"
  ours=$(stat -c %s "$work/$name.png")
  theirs=$(stat -c %s "$work/$name-optipng.png")
  total=$((total + ours))
  optimised=$((optimised + theirs))
  permille=$((ours * 1000 / theirs))
  ((permille > worst)) && worst=$permille
  printf '%-22s %9d %9d %7s\n' "$name" "$ours" "$theirs" "$((permille / 1000)).$(printf %03d $((permille % 1000)))"
  # The screen's 4000 bytes, as scrgrab captures them, for the timing.
  (cd "$work" && "$scrgrab" "$s" >/dev/null 2>&1 && nasm -f bin -o "$name.bin" IMAGE.ASM) || fail "cannot capture $s"
  raws+=("$work/$name.bin")
done
printf '%-22s %9d %9d %7s\n' total "$total" "$optimised" \
  "$((total * 1000 / optimised / 1000)).$(printf %03d $((total * 1000 / optimised % 1000)))"
echo "largest ratio: $((worst / 1000)).$(printf %03d $((worst % 1000)))"

echo
echo "== tall pieces: scrpack --rows all --png beside optipng -o2 of it (the screens taller than 25 rows)"
printf '%-22s %6s %9s %9s %7s\n' piece rows scrpack optipng ratio
for s in "${screens[@]}"; do
  name=$(basename "$s" .ans)-tall
  "$scrpack" "$s" --rows all -o "$work/$name" --png "$work/$name.png" >/dev/null 2>&1 || continue
  height=$(od -An -tu1 -j20 -N4 "$work/$name.png" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
  ((height > 400)) || continue
  cp "$work/$name.png" "$work/$name-optipng.png" || fail "cannot copy $name.png"
  optipng -quiet -o2 "$work/$name-optipng.png" || fail "optipng failed on $name.png"
  ours=$(stat -c %s "$work/$name.png")
  theirs=$(stat -c %s "$work/$name-optipng.png")
  permille=$((ours * 1000 / theirs))
  printf '%-22s %6d %9d %9d %7s\n' "$name" $((height / 16)) "$ours" "$theirs" "$((permille / 1000)).$(printf %03d $((permille % 1000)))"
done

echo
echo "== time on one core (median of ${BENCH_RUNS:-21} runs; targets: 25 rows 20 ms, 400 rows 150 ms)"
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)
"${pin[@]}" "$data/picture-build/picture_time" "$font" "${raws[@]}" || fail "picture_time failed"
