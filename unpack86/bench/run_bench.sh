#!/usr/bin/env bash
# run_bench: measures the unpacking speed of the unpacker builds under DOSBox.
# Usage: run_bench.sh VARNOX DEMO_SCREEN_TOOL [WORK_FOLDER]
# For each input (the generated screen, 4000 singles, one byte 4000 times) and each build it
# assembles bench.asm, runs it in a fresh headless DOSBox, once at cycles=max and once
# at cycles=fixed 3000, and prints the bytes written per second of emulated time (BIOS
# timer ticks, 18.2 a second). The first program runs once more before the measured
# series, as a warm-up.
# Every step that fails stops the measurement with a line saying which one; the products of an
# earlier run in the work folder are removed before they are made again, so that no figure
# comes from an old stream or an old result.
set -euo pipefail
fail() {
    echo "run_bench: $*" >&2
    exit 1
}
[ $# -ge 2 ] || fail "usage: run_bench.sh VARNOX DEMO_SCREEN_TOOL [WORK_FOLDER]"
varnox=$(realpath "$1") || fail "no varnox at $1"
screen_tool=$(realpath "$2") || fail "no picture tool at $2"
here=$(cd "$(dirname "$0")" && pwd) || fail "cannot find the folder of run_bench.sh"
work=${3:-$(mktemp -d)}
mkdir -p "$work" || fail "cannot create $work"
work=$(realpath "$work") || fail "cannot find $work"

make_inputs() {
    rm -f "$work/IMAGE.ASM" "$work/in_screen.bin" "$work/in_singles.bin" "$work/in_runs.bin" ||
        fail "cannot remove the inputs of an earlier run in $work"
    "$screen_tool" "$work/IMAGE.ASM" || fail "the picture tool could not write $work/IMAGE.ASM"
    nasm -f bin -o "$work/in_screen.bin" "$work/IMAGE.ASM" || fail "nasm could not assemble IMAGE.ASM"
    : > "$work/in_singles.bin" || fail "cannot create in_singles.bin"
    for _ in $(seq 334); do
        printf '\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b' >> "$work/in_singles.bin" ||
            fail "cannot write in_singles.bin"
    done
    truncate -s 4000 "$work/in_singles.bin" || fail "cannot cut in_singles.bin to 4000 bytes"
    head -c 4000 /dev/zero | tr '\0' 'A' > "$work/in_runs.bin" || fail "cannot write in_runs.bin"
}

make_inputs
names=()
n=0
for input in screen singles runs; do
    for build in small fast stride2; do
        dir=$(printf 'B%03d' "$n")
        rm -rf "${work:?}/$dir" || fail "cannot remove $work/$dir of an earlier run"
        mkdir -p "$work/$dir" || fail "cannot create $work/$dir"
        cp "$work/in_$input.bin" "$work/$dir/INPUT.DAT" || fail "cannot copy in_$input.bin"
        (cd "$work/$dir" && "$varnox" INPUT.DAT BENCH.VNX > varnox.log) ||
            fail "varnox could not pack the $input input (see $work/$dir/varnox.log)"
        cp "$work/$dir/Dict.bin" "$work/$dir/BENCH.DIC" || fail "cannot copy Dict.bin to BENCH.DIC"
        define=""
        [ "$build" = fast ] && define="-DFAST"
        [ "$build" = stride2 ] && define="-DSTRIDE2"
        size=$(stat -c %s "$work/$dir/INPUT.DAT") || fail "cannot measure $work/$dir/INPUT.DAT"
        stream=$(stat -c %s "$work/$dir/BENCH.VNX") || fail "cannot measure $work/$dir/BENCH.VNX"
        (cd "$work/$dir" && nasm -f bin -I "$here/../" $define -DLENGTH="$size" -o BENCH.COM "$here/bench.asm") ||
            fail "nasm could not assemble bench.asm for the $input input ($build build)"
        names+=("$dir $input $build $size $stream")
        n=$((n + 1))
    done
done

for cycles in max "fixed 3000"; do
    {
        printf '[sdl]\noutput=surface\n[cpu]\ncore=normal\ncycles=%s\n' "$cycles"
        printf '[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\n'
        printf 'mount c %s\nc:\n' "$work"
        first=${names[0]%% *}
        printf 'cd \\%s\nBENCH.COM\n' "$first"   # warm-up: cycles=max takes a moment to rise
        for entry in "${names[@]}"; do
            set -- $entry
            printf 'cd \\%s\nBENCH.COM\n' "$1"
        done
        printf 'exit\n'
    } > "$work/dosbox.conf" || fail "cannot write $work/dosbox.conf"
    for entry in "${names[@]}"; do
        set -- $entry
        rm -f "$work/$1/BENCH.BIN" || fail "cannot remove the result of an earlier run, $work/$1/BENCH.BIN"
    done
    (cd "$work" && HOME="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout 300 dosbox -conf dosbox.conf > dosbox.log 2>&1) ||
        fail "dosbox failed or ran out of time at cycles=$cycles (see $work/dosbox.log)"
    echo "cycles=$cycles"
    for entry in "${names[@]}"; do
        set -- $entry
        result="$work/$1/BENCH.BIN"
        [ "$(stat -c %s "$result" 2>/dev/null)" = 6 ] ||
            fail "$2 ($3 build) left no result of 6 bytes at cycles=$cycles: $result"
        reps=$(od -An -tu4 -N4 "$result" | tr -d ' ') || fail "cannot read $result"
        ticks=$(od -An -tu2 -j4 -N2 "$result" | tr -d ' ') || fail "cannot read $result"
        [ "$ticks" -gt 0 ] || fail "$result holds 0 ticks"
        awk -v r="$reps" -v t="$ticks" -v s="$4" -v what="$2" -v b="$3" -v z="$5" 'BEGIN {
            printf "  %-8s %-7s %5d bytes from %4d: %4d unpacks in %3d ticks = %9.0f bytes/s\n",
                   what, b, s, z, r, t, r * s * 1193182 / 65536 / t }'
    done
done
