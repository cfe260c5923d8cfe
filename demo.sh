#!/usr/bin/env bash
# Builds the programs into build/bin and runs the main job on the bundled samples, in
# scratch/demo: varnox packs samples/picture.bin and shows its report, unvarnox unpacks it
# again, scrgrab captures samples/scrgrab-demo.ans into IMAGE.ASM, and scrpack packs the same
# screen into art.inc and the DOS viewer art.COM; then scrpack draws a picture of each bundled
# ANSI screen as a VGA shows it (scratch/demo/pictures, the README's pictures). Every step that
# fails stops the script with a line saying which one.
set -euo pipefail
cd "$(dirname "$0")"
fail() {
  echo "demo.sh: $*" >&2
  exit 1
}

# build/ is also the plain build of test.sh. Configured here first, it leaves the tests out, so
# that the demo needs nothing but cmake and a compiler; test.sh turns them on.
configure=(cmake -S . -B build)
[ -f build/CMakeCache.txt ] || configure+=(-DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF)
log=$("${configure[@]}" 2>&1) || { echo "$log" >&2; fail "configuring build/ failed"; }
# What the build makes of the optional tools it found, or leaves out without them.
grep -E '^-- (NASM|DOSBox|mandoc)' <<<"$log" || true
log=$(cmake --build build -j"$(nproc)" 2>&1) || { echo "$log" >&2; fail "building in build/ failed"; }

rm -rf scratch/demo || fail "cannot remove the demo folder of an earlier run, scratch/demo"
mkdir -p scratch/demo || fail "cannot create scratch/demo"
cd scratch/demo
cp ../../samples/picture.bin . || fail "cannot copy samples/picture.bin to scratch/demo"
../../build/bin/varnox picture.bin picture.vnx || fail "varnox could not pack picture.bin"
# unvarnox gives the picture back from picture.vnx and Dict.bin.
echo
../../build/bin/unvarnox picture.vnx picture.out || fail "unvarnox could not unpack picture.vnx"
cmp picture.bin picture.out || fail "picture.out differs from picture.bin"
echo "picture.out is identical to picture.bin"
# scrgrab shows the bundled ANSI screen and writes IMAGE.ASM. On a terminal it draws the screen;
# elsewhere it would pass on the art's own bytes (code page 437 and escape codes), which do not
# belong in a log, so they are left out there.
echo
if [ -t 1 ]; then
  ../../build/bin/scrgrab ../../samples/scrgrab-demo.ans ||
    fail "scrgrab could not capture samples/scrgrab-demo.ans"
  echo
else
  ../../build/bin/scrgrab ../../samples/scrgrab-demo.ans >/dev/null ||
    fail "scrgrab could not capture samples/scrgrab-demo.ans"
  echo "scrgrab captured samples/scrgrab-demo.ans (on a terminal it draws the screen here)"
fi
size=$(wc -c <IMAGE.ASM) || fail "cannot measure scratch/demo/IMAGE.ASM"
echo "IMAGE.ASM: $size bytes"
if [ -f ../../build/unpack86/demo/DEMO.COM ]; then
  echo "build/unpack86/demo/DEMO.COM shows the captured screen under DOS (dosbox build/unpack86/demo/DEMO.COM)"
fi
# scrpack packs the same ANSI screen into art.inc and the DOS viewer art.COM in one command;
# with NASM at hand the README's intro is assembled around art.inc too.
echo
cp ../../samples/scrgrab-demo.ans art.ans || fail "cannot copy samples/scrgrab-demo.ans to scratch/demo"
../../build/bin/scrpack art.ans --com || fail "scrpack could not pack art.ans"
if command -v nasm >/dev/null; then
  cp ../../programs/scrpack/intro_example.asm intro.asm || fail "cannot copy the intro example"
  nasm -f bin -o INTRO.COM intro.asm || fail "nasm could not assemble the intro around art.inc"
  echo "INTRO.COM: $(wc -c <INTRO.COM) bytes"
fi
echo "Show it with: dosbox scratch/demo/art.COM"
# A PNG of each bundled screen as a VGA shows it, drawn with the PC's font from Debian's
# console-data package; docs/pictures holds the README's copies.
echo
font=/usr/share/consolefonts/default8x16.psf.gz
if [ -f "$font" ]; then
  mkdir -p pictures || fail "cannot create scratch/demo/pictures"
  for sample in ../../samples/*.ans; do
    name=$(basename "$sample" .ans)
    ../../build/bin/scrpack "$sample" -o "pictures/$name" --png "pictures/$name.png" >/dev/null ||
      fail "scrpack could not draw $sample"
  done
  echo "Pictures of the samples, as a VGA shows them: scratch/demo/pictures/*.png"
else
  echo "No pictures of the samples: $font is missing (apt-get install console-data, or scrpack --font FILE)"
fi
