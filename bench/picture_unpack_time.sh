#!/usr/bin/env bash
# picture_unpack_time: what scrpack's .inc of a VGA picture takes to unpack it into A000h:0000h
# under DOSBox at cycles=fixed 3000, on every picture of ../shared/art/pics/ (the PNG files): the
# .inc written by the scrpack of build/bin (bash test.sh or demo.sh builds it), assembled inside
# bench/picture_unpack_time.asm, which unpacks it again and again for BENCH_TICKS timer ticks
# (default 110, about 6 s) and counts. One line a picture: its stream's bytes, its whole (NASM's
# bytes of org 100h and the .inc) and its time.
#   bash bench/picture_unpack_time.sh     (BENCH_DIR=folder for the scratch folder, default bench/data)
#   BENCH_LAYOUT=mix BENCH_CYCLES=50000 bash bench/picture_unpack_time.sh
#                                         (the layout scrpack's -l takes, default the default's
#                                         choice; the DOSBox cycles, default 3000)
# Needs nasm and dosbox (bench/packages.txt); no part of the test command.
set -euo pipefail
fail() {
  echo "picture_unpack_time: $*" >&2
  exit 1
}
root=$(cd "$(dirname "$0")/.." && pwd)
data=${BENCH_DIR:-$root/bench/data}/picture-time
ticks=${BENCH_TICKS:-110}
cycles=${BENCH_CYCLES:-3000}
layout=()
[[ -n ${BENCH_LAYOUT:-} ]] && layout=(-l "$BENCH_LAYOUT")
scrpack=$root/build/bin/scrpack
[[ -x $scrpack ]] || fail "no $scrpack: build it first (bash test.sh)"
for tool in nasm dosbox od; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see bench/packages.txt)"
done
pics=$root/../shared/art/pics
[[ -d $pics ]] || fail "no $pics (the pictures)"
mkdir -p "$data" || fail "cannot create $data"
printf '%-18s %8s %8s %8s %6s\n' picture stream whole unpacks ms
for png in "$pics"/*.png; do
  name=$(basename "$png" .png)
  rm -f "$data"/*
  (cd "$data" && "$scrpack" -q -o pic "${layout[@]}" "$png") || fail "scrpack refused $png"
  printf '        org     100h\n%%include "pic.inc"\n' >"$data/whole.asm"
  (cd "$data" && nasm -f bin -o whole.bin whole.asm) || fail "pic.inc of $name does not assemble alone"
  whole=$(wc -c <"$data/whole.bin")
  nasm -f bin -DTICKS="$ticks" -DPICTURE_INCLUDE='"pic.inc"' -DPICTURE_UNPACK=pic_unpack -I "$data/" \
    -o "$data/BENCH.COM" "$root/bench/picture_unpack_time.asm" || fail "BENCH.COM does not assemble"
  printf '[sdl]\noutput=surface\n[cpu]\ncore=normal\ncycles=fixed %s\n[mixer]\nnosound=true\n[autoexec]\nmount c "%s"\nc:\nBENCH.COM\nexit\n' \
    "$cycles" "$data" >"$data/dosbox.conf"
  (cd "$data" && HOME=$data SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 600 dosbox -conf dosbox.conf >/dev/null 2>&1) ||
    fail "DOSBox did not end normally on $name"
  read -r count took < <(od -An -tu2 -N4 "$data/BENCH.BIN") || fail "no BENCH.BIN for $name"
  ((count > 0)) || fail "no unpack for $name"
  bytes=$(awk '/^pic_stream:/ { on = 1; next } on && /^        db/ { n += split($2, v, ",") } on && !/^        db/ { on = 0 } END { print n }' "$data/pic.inc")
  ms=$(awk -v t="$took" -v n="$count" 'BEGIN { printf "%.0f", t * 1000 / 18.2065 / n }')
  printf '%-18s %8s %8s %8s %6s\n' "$name" "$bytes" "$whole" "$count" "$ms"
done
