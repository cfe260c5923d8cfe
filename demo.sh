#!/usr/bin/env bash
# Builds the programs and runs the main job on the bundled samples, in scratch/demo:
# varnox compresses samples/picture.bin and shows its report, unvarnox unpacks it again,
# scrgrab captures samples/scrgrab-demo.ans into IMAGE.ASM, and scrpack packs it into art.inc
# and art.COM.
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF >/dev/null
cmake --build build-demo -j"$(nproc)" >/dev/null
rm -rf scratch/demo
mkdir -p scratch/demo
cd scratch/demo
cp ../../samples/picture.bin .
../../build-demo/bin/varnox picture.bin picture.vnx
# unvarnox gives the picture back from picture.vnx and Dict.bin.
echo
../../build-demo/bin/unvarnox picture.vnx picture.out
cmp picture.bin picture.out && echo "picture.out is identical to picture.bin"
# scrgrab shows the bundled ANSI screen (drawn here when this is a terminal) and writes IMAGE.ASM.
echo
../../build-demo/bin/scrgrab ../../samples/scrgrab-demo.ans
echo
echo "IMAGE.ASM: $(wc -c < IMAGE.ASM) bytes"
# scrpack packs the same ANSI screen into art.inc and the DOS viewer art.COM in one command;
# with NASM at hand the README's intro is assembled around art.inc too.
echo
cp ../../samples/scrgrab-demo.ans art.ans
../../build-demo/bin/scrpack art.ans --com
if command -v nasm >/dev/null; then
  cp ../../programs/scrpack/intro_example.asm intro.asm
  nasm -f bin -o INTRO.COM intro.asm && echo "INTRO.COM: $(wc -c < INTRO.COM) bytes"
fi
echo "Show it with: dosbox scratch/demo/art.COM"
