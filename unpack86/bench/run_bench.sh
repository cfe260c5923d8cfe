#!/usr/bin/env bash
# run_bench: measures the unpacking speed of the unpacker builds under DOSBox.
# Usage: run_bench.sh VARNOX DEMO_SCREEN_TOOL [WORK_FOLDER]
# For each input (the generated screen, 4000 singles, one byte 4000 times) and each build it
# assembles bench.asm, runs it in a fresh headless DOSBox, once at cycles=max and once
# at cycles=fixed 3000, and prints the bytes written per second of emulated time (BIOS
# timer ticks, 18.2 a second). The first program runs once more before the measured
# series, as a warm-up.
set -euo pipefail
varnox=$(realpath "$1")
screen_tool=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=${3:-$(mktemp -d)}
mkdir -p "$work"
work=$(realpath "$work")

make_inputs() {
    "$screen_tool" "$work/IMAGE.ASM"
    nasm -f bin -o "$work/in_screen.bin" "$work/IMAGE.ASM"
    : > "$work/in_singles.bin"
    for _ in $(seq 334); do
        printf '\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b' >> "$work/in_singles.bin"
    done
    truncate -s 4000 "$work/in_singles.bin"
    head -c 4000 /dev/zero | tr '\0' 'A' > "$work/in_runs.bin"
}

make_inputs
names=()
n=0
for input in screen singles runs; do
    for build in small fast stride2; do
        dir=$(printf 'B%03d' "$n")
        mkdir -p "$work/$dir"
        cp "$work/in_$input.bin" "$work/$dir/INPUT.DAT"
        (cd "$work/$dir" && "$varnox" INPUT.DAT BENCH.VNX > varnox.log && cp Dict.bin BENCH.DIC)
        [ -s "$work/$dir/BENCH.VNX" ] || { echo "varnox wrote no stream for $input" >&2; exit 1; }
        define=""
        [ "$build" = fast ] && define="-DFAST"
        [ "$build" = stride2 ] && define="-DSTRIDE2"
        size=$(stat -c %s "$work/$dir/INPUT.DAT")
        (cd "$work/$dir" && nasm -f bin -I "$here/../" $define -DLENGTH="$size" -o BENCH.COM "$here/bench.asm")
        names+=("$dir $input $build $size $(stat -c %s "$work/$dir/BENCH.VNX")")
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
    } > "$work/dosbox.conf"
    (cd "$work" && HOME="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout 300 dosbox -conf dosbox.conf > dosbox.log 2>&1)
    echo "cycles=$cycles"
    for entry in "${names[@]}"; do
        set -- $entry
        result="$work/$1/BENCH.BIN"
        reps=$(od -An -tu4 -N4 "$result" | tr -d ' ')
        ticks=$(od -An -tu2 -j4 -N2 "$result" | tr -d ' ')
        awk -v r="$reps" -v t="$ticks" -v s="$4" -v what="$2" -v b="$3" -v z="$5" 'BEGIN {
            printf "  %-8s %-7s %5d bytes from %4d: %4d unpacks in %3d ticks = %9.0f bytes/s\n",
                   what, b, s, z, r, t, r * s * 1193182 / 65536 / t }'
    done
done
