#!/usr/bin/env bash
# Builds the programs and runs the main job on the bundled samples, in scratch/demo:
# varnox compresses samples/picture.bin and shows its report.
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF >/dev/null
cmake --build build-demo -j"$(nproc)" >/dev/null
rm -rf scratch/demo
mkdir -p scratch/demo
cd scratch/demo
cp ../../samples/picture.bin .
../../build-demo/compressor/varnox picture.bin picture.vnx
