#!/usr/bin/env bash
# Builds the programs and runs the main job on the bundled samples, in scratch/demo:
# varnox compresses samples/picture.bin and shows its report, unvarnox unpacks it again,
# and scrgrab captures samples/scrgrab-demo.ans into IMAGE.ASM.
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
