#!/usr/bin/env bash
# scrpack_sizes: what a screen costs an intro with scrpack, in one run. Builds scrpack and scrgrab
# (Release), bench/screen_lz_time.cpp and bench/screen_model_time.cpp, then:
#   1. for every screen of ../shared/art/peer-sizes.tsv (the 18 real screens of ../shared/art/bbs/
#      and the project's three samples): the whole of the default `scrpack S.ans` (the bytes NASM
#      makes of `org 100h` + `%include "S.inc"`), the layout it chose (and the lz order), the whole
#      of each layout forced with -l, gzip -9 and xz -9 of the 4000 screen bytes (scrgrab's
#      IMAGE.ASM, assembled), beside the peer's whole and raw deflate from the tsv; the totals;
#      the default's whole against both peers of the tsv (the LZ peer and the adaptive-LZ peer)
#      and the forced -l adaptive whole against the adaptive-LZ peer's;
#      the model layout's stream (cut from its .inc) must be screen_model's PackScreen's;
#   2. the same for the single-value screen (20h 07h 2000 times, as raw bytes), and a tall piece:
#      the first 6 real screens one under the other (as an .ans of their cells) packed
#      with --rows all by default, with -l lz and with -l model;
#   3. packing time on one core: the whole program (median of BENCH_PACK_RUNS runs a screen,
#      round-robin), the screen LZ PackScreen alone in both orders and the screen model's;
#   4. unpacking time of the 8086 routines under DOSBox at cycles=fixed 3000 and at cycles=max:
#      each screen through its .inc's call code (the order scrpack chose) and its stream in the
#      other order through the other build of unpack86/screen_lz_unpack.asm; then each screen and
#      the tall piece through the .inc of -l model (screen_model_unpack), a few unpacks each;
#      every unpacked screen compared with scrgrab's bytes.
#   bash bench/scrpack_sizes.sh   (BENCH_DIR=folder for the scratch folder, default bench/data;
#                                  BENCH_PACK_RUNS=N, default 20; BENCH_TICKS=N timer ticks a
#                                  DOSBox measurement at fixed 3000, default 36, about 2 s;
#                                  BENCH_MAX_TICKS=N at cycles=max, default 18;
#                                  BENCH_MODEL_REPS=N unpacks of a model screen at fixed 3000,
#                                  default 2, about 2.4 s each; BENCH_MODEL_MAX_REPS=N at max, default 5)
# Needs nasm, dosbox, gzip, xz and cmake (bench/packages.txt); no part of the test command.
set -euo pipefail
fail() {
  echo "scrpack_sizes: $*" >&2
  exit 1
}
started=$EPOCHREALTIME
root=$(cd "$(dirname "$0")/.." && pwd)
data=${BENCH_DIR:-$root/bench/data}
pack_runs=${BENCH_PACK_RUNS:-20}
ticks_fixed=${BENCH_TICKS:-36}
ticks_max=${BENCH_MAX_TICKS:-18}
model_reps=${BENCH_MODEL_REPS:-2}
model_max_reps=${BENCH_MODEL_MAX_REPS:-5}
# The tall piece: this many of the real screens, the first of peer-sizes.tsv, one under the other.
tall_screens=6
# The peer's figures for the single-value screen (no row of peer-sizes.tsv): its whole and data.
single_peer_whole=88
single_peer_data=9

for tool in cmake nasm dosbox gzip xz cmp od awk; do
  command -v "$tool" >/dev/null || fail "$tool is missing (see bench/packages.txt)"
done
[[ $pack_runs =~ ^[1-9][0-9]*$ ]] || fail "BENCH_PACK_RUNS must be a positive number, not '$pack_runs'"
[[ $ticks_fixed =~ ^[1-9][0-9]*$ && $ticks_max =~ ^[1-9][0-9]*$ ]] || fail "BENCH_TICKS and BENCH_MAX_TICKS must be positive numbers"
[[ $model_reps =~ ^[1-9][0-9]{0,2}$ && $model_max_reps =~ ^[1-9][0-9]{0,2}$ ]] ||
  fail "BENCH_MODEL_REPS and BENCH_MODEL_MAX_REPS must be numbers from 1 to 999"
art=$root/../shared/art
[[ -f $art/peer-sizes.tsv ]] || fail "no $art/peer-sizes.tsv (the screens and the peer's sizes)"
art=$(cd "$art" && pwd) || fail "cannot enter $art"
mkdir -p "$data" || fail "cannot create $data"
data=$(cd "$data" && pwd) || fail "cannot enter $data"
jobs=$(nproc)
((jobs > 8)) && jobs=8

echo "== build"
cmake -S "$root" -B "$data/scrpack-build" -DCMAKE_BUILD_TYPE=Release -DZARN_TESTS=OFF >/dev/null ||
  fail "configuring the build of scrpack failed"
cmake --build "$data/scrpack-build" --target scrpack scrgrab -j"$jobs" >/dev/null || fail "building scrpack and scrgrab failed"
cmake -S "$root/bench" -B "$data/screen-lz-time-build" -DBENCH_SCREEN_LZ=ON >/dev/null ||
  fail "configuring the build of screen_lz_time failed"
cmake --build "$data/screen-lz-time-build" --target screen_lz_time screen_model_time -j"$jobs" >/dev/null ||
  fail "building screen_lz_time and screen_model_time failed"
scrpack=$data/scrpack-build/bin/scrpack
scrgrab=$data/scrpack-build/bin/scrgrab
lz_time=$data/screen-lz-time-build/screen_lz_time
model_time=$data/screen-lz-time-build/screen_model_time

# Every figure comes from this run: the products of an earlier one are removed first.
work=$data/scrpack-sizes
rm -rf "$work" || fail "cannot remove $work of an earlier run"
mkdir -p "$work/screens" "$work/dos" || fail "cannot create $work"

# The screens: name, file, peer whole, peer data, raw deflate; the single-value screen last.
names=() files=() peer_whole=() peer_data=() deflate=() apeer_whole=() apeer_data=()
while IFS=$'\t' read -r name whole pdata defl _ awhole adata _; do
  [[ $name == \#* || -z $name ]] && continue
  if [[ -f $art/bbs/$name ]]; then
    file=$art/bbs/$name
  elif [[ -f $root/samples/$name ]]; then
    file=$root/samples/$name
  else
    fail "peer-sizes.tsv names $name, which is neither in $art/bbs nor in samples/"
  fi
  names+=("$name") files+=("$file") peer_whole+=("$whole") peer_data+=("$pdata") deflate+=("$defl")
  apeer_whole+=("${awhole:--}") apeer_data+=("${adata:--}")
done <"$art/peer-sizes.tsv"
((${#names[@]} > 0)) || fail "peer-sizes.tsv lists no screen"
real_count=${#names[@]}
single=$work/single.bin
for _ in $(seq 2000); do printf '\x20\x07'; done >"$single" || fail "cannot write $single"
[[ $(stat -c %s "$single") == 4000 ]] || fail "$single is not 4000 bytes"
names+=("single.bin") files+=("$single") peer_whole+=("$single_peer_whole") peer_data+=("$single_peer_data") deflate+=("-")
apeer_whole+=("-") apeer_data+=("-")

# The whole an intro pays for INC: the bytes NASM makes of org 100h and the include.
whole_of() {
  local inc=$1 asm=whole-${1%.inc}
  printf 'org 100h\n%%include "%s"\n' "$inc" >"$asm.asm" || fail "cannot write $PWD/$asm.asm"
  nasm -f bin -o "$asm.bin" "$asm.asm" 2>"$asm.log" || fail "$PWD/$inc does not assemble (see $PWD/$asm.log)"
  stat -c %s "$asm.bin"
}

# The stream of INC: LENGTH bytes from its label LABEL_stream, cut from NASM's bytes, into OUT.
cut_stream() {
  local inc=$1 label=$2 length=$3 out=$4 at
  printf 'org 0\n[map symbols cut.map]\n%%include "%s"\n' "$inc" >cut.asm || fail "cannot write $PWD/cut.asm"
  nasm -f bin -o cut.bin cut.asm 2>cut.log || fail "$inc does not assemble at org 0 (see $PWD/cut.log)"
  at=$(awk -v l="${label}_stream" '$3 == l { print $1 }' cut.map)
  [[ -n $at ]] || fail "NASM's map of $PWD/$inc has no ${label}_stream"
  tail -c +$((16#$at + 1)) cut.bin | head -c "$length" >"$out" || fail "cannot cut the stream of $PWD/$inc"
}

# Of the report of a forced -l model run: the model stream's bytes; of its .inc, that the stream
# in it is the screen model library's PackScreen's (STREAM), and its label.
model_stream_of() {
  local report=$1 inc=$2 stream=$3 length label
  length=$(sed -n 's/^layout model: \([0-9]*\) bytes of stream,.*/\1/p' "$report")
  [[ -n $length ]] || fail "no 'layout model:' line with the stream's bytes in $PWD/$report"
  label=$(sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\)_unpack:$/\1/p' "$inc" | head -n 1)
  [[ -n $label ]] || fail "$PWD/$inc holds no LABEL_unpack: line"
  cut_stream "$inc" "$label" "$length" "$inc-stream.bin"
  cmp -s "$inc-stream.bin" "$stream" || fail "the stream of $PWD/$inc is not the screen model's PackScreen's stream"
  echo "$length $label"
}

# 1, 2: the sizes. One folder per screen; results go to sizes.tsv, one line a screen.
echo "== sizes"
: >"$work/sizes.tsv"
for i in "${!names[@]}"; do
  name=${names[$i]}
  base=${name%.*}
  dir=$work/screens/$base
  mkdir -p "$dir" || fail "cannot create $dir"
  cp "${files[$i]}" "$dir/$name" || fail "cannot copy ${files[$i]}"
  cd "$dir" || fail "cannot enter $dir"
  if [[ $name == *.ans ]]; then
    "$scrgrab" "$name" >scrgrab.out 2>scrgrab.err || fail "scrgrab could not show $name (see $dir/scrgrab.err)"
    nasm -f bin -o screen.bin IMAGE.ASM || fail "nasm could not assemble scrgrab's IMAGE.ASM of $name"
  else
    cp "$name" screen.bin || fail "cannot copy $name"
  fi
  [[ $(stat -c %s screen.bin) == 4000 ]] || fail "the screen bytes of $name are not 4000 bytes"

  "$scrpack" "$name" >report.txt 2>&1 || fail "scrpack $name failed with exit code $? (see $dir/report.txt)"
  [[ -f $base.inc ]] || fail "scrpack $name wrote no $base.inc"
  whole=$(whole_of "$base.inc")
  reported=$(sed -n 's/^size: .* = \([0-9]*\) bytes,.*/\1/p' report.txt)
  [[ $whole == "$reported" ]] ||
    fail "NASM makes $whole bytes of org 100h + $base.inc, scrpack's report says ${reported:-nothing} (see $dir)"
  data_bytes=$(sed -n 's/^size: \([0-9]*\) bytes of data + .*/\1/p' report.txt)
  [[ -n $data_bytes ]] || fail "no 'size:' line with the data's bytes in the report of $name (see $dir/report.txt)"
  layout=$(sed -n 's/^chosen: \([a-z]*\) .*/\1/p' report.txt)
  [[ -n $layout ]] || fail "no 'chosen:' line in the report of $name (see $dir/report.txt)"
  order=-
  if [[ $layout == lz ]]; then
    lzline=$(grep '^layout lz: ' report.txt) || fail "no 'layout lz:' line in the report of $name"
    case $lzline in
      *"of stream (screen order)"*) order=interleaved ;;
      *"of stream (characters, then attributes)"*) order=planes ;;
      *) fail "the 'layout lz:' line of $name names no order: $lzline" ;;
    esac
  fi
  label=$(sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\)_unpack:$/\1/p' "$base.inc" | head -n 1)
  [[ -n $label ]] || fail "$base.inc holds no LABEL_unpack: line"

  forced=()
  for l in interleaved planes segments lz; do
    rc=0
    "$scrpack" -l "$l" -o "forced-$l" "$name" >"forced-$l.txt" 2>&1 || rc=$?
    if ((rc == 0)); then
      forced+=("$(whole_of "forced-$l.inc")")
    elif ((rc == 4)); then
      forced+=(-)
    else
      fail "scrpack -l $l $name failed with exit code $rc (see $dir/forced-$l.txt)"
    fi
  done

  # The library's streams in both orders (each checked by its unpacker), for the other build's
  # timing; the one in the chosen order must be the .inc's stream, cut from NASM's bytes by its
  # label and the report's length.
  "$lz_time" screen.bin 1 stream >lz-sizes.txt || fail "screen_lz_time failed on $name"
  if [[ $layout == lz ]]; then
    length=$(sed -n 's/^layout lz: \([0-9]*\) bytes of stream.*/\1/p' report.txt)
    cut_stream "$base.inc" "$label" "$length" inc-stream.bin
    cmp -s inc-stream.bin "stream-$order.bin" ||
      fail "the stream of $base.inc is not PackScreen's stream of the screen in the $order order (see $dir)"
  fi
  # The model layout, forced: its whole, and its stream, which must be the library's.
  "$scrpack" -l model -o forced-model "$name" >forced-model.txt 2>&1 ||
    fail "scrpack -l model $name failed with exit code $? (see $dir/forced-model.txt)"
  model_whole=$(whole_of forced-model.inc)
  "$model_time" screen.bin 1 stream >model-sizes.txt || fail "screen_model_time failed on $name"
  read -r model_stream model_label < <(model_stream_of forced-model.txt forced-model.inc stream-model.bin) ||
    fail "the model stream of $name could not be checked"
  # The adaptive layout, forced: its whole (scrpack checks its stream with the library's unpacker).
  "$scrpack" -l adaptive -o forced-adaptive "$name" >forced-adaptive.txt 2>&1 ||
    fail "scrpack -l adaptive $name failed with exit code $? (see $dir/forced-adaptive.txt)"
  adaptive_whole=$(whole_of forced-adaptive.inc)
  gz=$(gzip -9 -c <screen.bin | wc -c)
  xzs=$(xz -9 -c <screen.bin | wc -c)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$whole" "${peer_whole[$i]}" \
    "${peer_data[$i]}" "$layout" "$order" "${forced[@]}" "$gz" "$xzs" "${deflate[$i]}" "$label" "$base" "$data_bytes" \
    "$model_whole" "$model_stream" "$model_label" "$adaptive_whole" "${apeer_whole[$i]}" "${apeer_data[$i]}" \
    >>"$work/sizes.tsv" || fail "cannot write $work/sizes.tsv"
done
cd "$work" || fail "cannot enter $work"

show_sizes() {  # the rows of sizes.tsv from line $1 to $2
  awk -F'\t' -v from="$1" -v to="$2" 'NR >= from && NR <= to {
    lay = $5; if ($5 == "lz") lay = ($6 == "planes") ? "lz/planes" : "lz/screen"
    printf "   %-21s %6d %5d %6d %6.3f  %-10s %6s %6s %6s %6s %6s %6s %6d %6d %7s\n",
      $1, $2, $3, $3 - $2, $2 / $3, lay, $7, $8, $9, $10, $17, $18, $11, $12, $13
  }' sizes.tsv
}
header() {
  printf '   %-21s %6s %5s %6s %6s  %-10s %6s %6s %6s %6s %6s %6s %6s %6s %7s\n' screen whole peer margin ratio layout \
    interl planes segm lz model mstrm gzip xz deflate
}
echo
echo "== what a screen costs an intro: bytes of org 100h + %include \"S.inc\" (default scrpack S.ans)"
echo "   peer: the best 8086 packer's whole (peer-sizes.tsv); margin = peer - ours; ratio = ours / peer;"
echo "   then the whole of each layout forced with -l (- where it does not fit), the model stream's"
echo "   bytes (mstrm), and the 4000 screen bytes under gzip -9, xz -9 and raw deflate -9"
echo "   (peer-sizes.tsv), no unpacker counted"
header
show_sizes 1 "$real_count"
awk -F'\t' -v n="$real_count" 'NR <= n {
  r[NR] = $2 / $3; m = $3 - $2; if (NR == 1 || m < worst) { worst = m; at = $1 }
  if ($2 <= $3) under++; ours += $2; peers += $3; seen++; od += $16; pd += $4
} END {
  if (seen != n) { print "   (sizes.tsv is short)"; exit 1 }
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
  med = (n % 2) ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
  printf "   at or under the peer: %d of %d screens; median ours/peer %.3f; worst margin %d bytes (%s)\n",
    under, n, med, worst, at
  printf "   all %d screens: %d bytes, the peer %d (%.3f); their data alone (no unpacker, no call code): %d, the peer %d (%.3f)\n",
    n, ours, peers, ours / peers, od, pd, od / pd
}' sizes.tsv || fail "the totals could not be made"
awk -F'\t' -v n="$real_count" 'NR <= n {
  r[NR] = $17 / $3; lz += $10; model += $17; ms += $18; if ($17 < $10) wins++
  if (NR == 1 || $17 - $10 < best) { best = $17 - $10; at = $1 }
} END {
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
  med = (n % 2) ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
  printf "   forced: -l lz %d bytes in all, -l model %d (%d of them stream); model under lz on %d of %d screens,\n",
    lz, model, ms, wins, n
  printf "   its closest %+d bytes (%s); median -l model / peer %.3f\n", best, at, med
}' sizes.tsv || fail "the model's totals could not be made"
echo
echo "== against both peers: the LZ peer (79-byte 8088 decompressor) and the adaptive-LZ peer (126-byte"
echo "   386 decompressor), their wholes from peer-sizes.tsv; best = the smaller; crowded: best over 800"
printf '   %-21s %6s %6s %6s %6s %6s %6s  %-10s\n' screen whole lzpeer adpeer best ratio adapt layout
awk -F'\t' -v n="$real_count" 'NR <= n {
  best = ($21 != "-" && $21 < $3) ? $21 : $3
  printf "   %-21s %6d %6d %6s %6d %6.3f %6s  %-10s%s\n", $1, $2, $3, $21, best, $2 / best, $20, $5, (best > 800) ? "  crowded" : ""
}' sizes.tsv
awk -F'\t' -v n="$real_count" 'function med(a, k,   i, j, t) {
  for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
  return (k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
} NR <= n && $21 != "-" {
  best = ($21 < $3) ? $21 : $3
  all[++na] = $2 / best; if ($2 <= best) under++
  if ($1 ~ /^[0-9][0-9]-/) { shared[++ns] = $2 / best; if ($2 <= best) sunder++ }
  if (best > 800) crowded[++nc] = $2 / best
  ad[++nd] = $20 / $21
} END {
  printf "   at or under the best peer: %d of %d screens (%d of the %d shared); median ours/best %.3f (the shared: %.3f)\n",
    under, na, sunder, ns, med(all, na), med(shared, ns)
  printf "   the crowded ones (%d): median ours/best %.3f; -l adaptive against the adaptive-LZ peer: median %.3f\n",
    nc, med(crowded, nc), med(ad, nd)
}' sizes.tsv || fail "the figures against both peers could not be made"
echo
echo "== the single-value screen (20h 07h 2000 times, raw bytes): the peer's whole is $single_peer_whole bytes, $single_peer_data of them data"
header
show_sizes $((real_count + 1)) $((real_count + 1))

# 2. The tall piece: the cells of the first real screens, one under the other, as an .ans that
# the display shows row after row (each cell's colours by an SGR sequence where they change, its
# character; the bytes the console acts on, 07h 08h 09h 0Ah 0Ch 0Dh 1Ah 1Bh, shown as 20h) and
# never scrolls past its last row: the last cell is left out, so the piece ends in 20h 07h.
# tall-rows.bin is what the display must show: the streams in the .incs of -l lz and -l model
# must be the libraries' streams of it, and screen_model_unpack must give it back under DOSBox.
echo
((real_count >= tall_screens)) || fail "peer-sizes.tsv lists fewer than $tall_screens screens for the tall piece"
tall=$work/tall
mkdir -p "$tall" || fail "cannot create $tall"
for ((k = 0; k < tall_screens; k++)); do cat "$work/screens/${names[$k]%.*}/screen.bin"; done >"$tall/cells.bin" ||
  fail "cannot write $tall/cells.bin"
tall_rows=$((tall_screens * 25))
od -An -v -tu1 "$tall/cells.bin" | LC_ALL=C awk -v rows="$tall/tall-rows.bin" '
  { for (i = 1; i <= NF; i++) b[n++] = $i }
  END {
    split("0 4 2 6 1 5 3 7", ansi, " "); cur = -1
    for (c = 0; c < n / 2 - 1; c++) {
      ch = b[2 * c]; a = b[2 * c + 1]
      if (ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 12 || ch == 13 || ch == 26 || ch == 27) ch = 32
      if (a != cur) {
        printf "\033[0;%s%s3%d;4%dm", (a % 16 >= 8) ? "1;" : "", (a >= 128) ? "5;" : "", ansi[a % 8 + 1], ansi[int(a / 16) % 8 + 1]
        cur = a
      }
      printf "%c", ch; printf "%c%c", ch, a > rows
    }
    printf "%c%c", 32, 7 > rows
  }' >"$tall/tall.ans" || fail "cannot write $tall/tall.ans"
[[ $(stat -c %s "$tall/tall-rows.bin") == $((tall_rows * 160)) ]] || fail "$tall/tall-rows.bin is not $tall_rows rows"
cd "$tall" || fail "cannot enter $tall"
: >tall.tsv
for l in auto lz model adaptive; do
  "$scrpack" --rows all -l "$l" -o "tall-$l" tall.ans >"tall-$l.txt" 2>&1 ||
    fail "scrpack --rows all -l $l tall.ans failed with exit code $? (see $tall/tall-$l.txt)"
  grep -qx "piece: $tall_rows rows ($((tall_rows - 25)) scrolled off the top, oldest first, then the 25 of the final screen)" "tall-$l.txt" ||
    fail "the report of -l $l on tall.ans gives no piece of $tall_rows rows (see $tall/tall-$l.txt)"
  whole=$(whole_of "tall-$l.inc")
  reported=$(sed -n 's/^size: .* = \([0-9]*\) bytes,.*/\1/p' "tall-$l.txt")
  [[ $whole == "$reported" ]] || fail "NASM makes $whole bytes of org 100h + tall-$l.inc, the report says ${reported:-nothing}"
  layout=$(sed -n 's/^chosen: \([a-z]*\) .*/\1/p' "tall-$l.txt")
  printf '%s\t%s\t%s\n' "$l" "$whole" "$layout" >>tall.tsv
done
"$model_time" tall-rows.bin 1 tall >tall-model-sizes.txt || fail "screen_model_time failed on the tall piece"
read -r tall_model_stream tall_model_label < <(model_stream_of tall-model.txt tall-model.inc tall-model.bin) ||
  fail "the model stream of the tall piece could not be checked"
"$lz_time" tall-rows.bin 1 tall >tall-lz-sizes.txt || fail "screen_lz_time failed on the tall piece"
tall_lz_line=$(grep '^layout lz: ' tall-lz.txt) || fail "no 'layout lz:' line in $tall/tall-lz.txt"
case $tall_lz_line in
  *"of stream (screen order)"*) tall_order=interleaved ;;
  *"of stream (characters, then attributes)"*) tall_order=planes ;;
  *) fail "the 'layout lz:' line of the tall piece names no order: $tall_lz_line" ;;
esac
cut_stream tall-lz.inc tall_lz "$(sed -n 's/^layout lz: \([0-9]*\) bytes of stream.*/\1/p' tall-lz.txt)" tall-lz-stream.bin
cmp -s tall-lz-stream.bin "tall-$tall_order.bin" ||
  fail "the stream of $tall/tall-lz.inc is not PackScreen's stream of tall-rows.bin in the $tall_order order"
tall_gz=$(gzip -9 -c <tall-rows.bin | wc -c)
tall_xz=$(xz -9 -c <tall-rows.bin | wc -c)
cd "$work" || fail "cannot enter $work"
echo "== a tall piece: the first $tall_screens real screens one under the other, $tall_rows rows ($((tall_rows * 160)) bytes), packed with --rows all"
awk -F'\t' '{ w[$1] = $2; c[$1] = $3 } END {
  printf "   default: %s, %d bytes; -l lz %d; -l model %d (model - lz: %+d); -l adaptive %d (adaptive - lz: %+d)\n", c["auto"], w["auto"], w["lz"], w["model"], w["model"] - w["lz"], w["adaptive"], w["adaptive"] - w["lz"]
}' tall/tall.tsv
echo "   ${tall_lz_line#layout }"
echo "   model: $tall_model_stream bytes of stream; gzip -9 $tall_gz, xz -9 $tall_xz of the rows (no unpacker)"

# 3. Packing time on one core. The timed loop runs in a subshell pinned to core 0, so that every
# program it starts stays there; a run is bash starting the program and waiting for it.
median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
pin=""
command -v taskset >/dev/null && pin="taskset -c 0"
echo
echo "== packing time, ${pin:+on core 0, }median of $pack_runs runs a screen (round-robin)"
mkdir -p "$work/time" || fail "cannot create $work/time"
for i in "${!names[@]}"; do cp "$work/screens/${names[$i]%.*}/${names[$i]}" "$work/time/" || fail "cannot copy ${names[$i]}"; done
(
  cd "$work/time" || exit 1
  [[ -n $pin ]] && { taskset -cp 0 $BASHPID >/dev/null || exit 1; }
  for ((r = 0; r < pack_runs; r++)); do
    start=$EPOCHREALTIME
    /bin/true
    end=$EPOCHREALTIME
    echo "$start $end" >>true.times
    for name in "${names[@]}"; do
      start=$EPOCHREALTIME
      "$scrpack" "$name" >/dev/null || exit 1
      end=$EPOCHREALTIME
      echo "$start $end" >>"$name.times"
    done
  done
) || fail "a timed run of scrpack failed (in $work/time)"
ms_all() { awk '{ printf "%.6f\n", ($2 - $1) * 1000 }' "$1"; }
ms_median() { ms_all "$1" | median; }
ms_least() { ms_all "$1" | sort -g | head -n 1; }
echo "   ms: the median, and in brackets the shortest run (the least disturbed by other work)"
printf '   %-21s %17s %17s %17s %17s\n' screen "scrpack" "lz PackScreen" "lz PackScreen" "model PackScreen"
printf '   %-21s %17s %17s %17s %17s\n' "" "" "screen order" "planes" ""
: >pack.tsv
for i in "${!names[@]}"; do
  name=${names[$i]}
  prog=$(ms_median "time/$name.times")
  least=$(ms_least "time/$name.times")
  lib=$($pin "$lz_time" "screens/${name%.*}/screen.bin" "$pack_runs") || fail "screen_lz_time failed on $name"
  li=$(awk '$1 == "interleaved" { printf "%.2f (%.2f)", $2 / 1000, $3 / 1000 }' <<<"$lib")
  lp=$(awk '$1 == "planes" { printf "%.2f (%.2f)", $2 / 1000, $3 / 1000 }' <<<"$lib")
  lm=$($pin "$model_time" "screens/${name%.*}/screen.bin" "$pack_runs" | awk '$1 == "model" { printf "%.2f (%.2f)", $2 / 1000, $3 / 1000 }') ||
    fail "screen_model_time failed on $name"
  printf '   %-21s %17s %17s %17s %17s\n' "$name" "$(printf '%.2f (%.2f)' "$prog" "$least")" "$li" "$lp" "$lm"
  printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$prog" "${li%% *}" "${lp%% *}" "${lm%% *}" >>pack.tsv
done
lib=$($pin "$lz_time" tall/tall-rows.bin "$pack_runs") || fail "screen_lz_time failed on the tall piece"
li=$(awk '$1 == "interleaved" { printf "%.2f (%.2f)", $2 / 1000, $3 / 1000 }' <<<"$lib")
lp=$(awk '$1 == "planes" { printf "%.2f (%.2f)", $2 / 1000, $3 / 1000 }' <<<"$lib")
lm=$($pin "$model_time" tall/tall-rows.bin "$pack_runs" | awk '$1 == "model" { printf "%.2f (%.2f)", $2 / 1000, $3 / 1000 }') ||
  fail "screen_model_time failed on the tall piece"
printf '   %-21s %17s %17s %17s %17s\n' "tall piece, $tall_rows rows" "" "$li" "$lp" "$lm"
printf '   %-21s %17s   (starting a program and waiting for it, the floor of every run)\n' "/bin/true" \
  "$(printf '%.2f (%.2f)' "$(ms_median time/true.times)" "$(ms_least time/true.times)")"
largest=$(awk -F'\t' -v n="$real_count" 'NR <= n && $2 > w { w = $2; s = $1 } END { print s }' sizes.tsv)
awk -F'\t' -v n="$real_count" -v big="$largest" 'NR <= n {
  p[NR] = $2; if ($1 == big) b = $2
} END {
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (p[j] < p[i]) { t = p[i]; p[i] = p[j]; p[j] = t }
  printf "   whole program over the %d screens (medians): %.2f to %.2f ms, median %.2f; on the largest (%s) %.2f ms\n",
    n, p[1], p[n], (n % 2) ? p[(n + 1) / 2] : (p[n / 2] + p[n / 2 + 1]) / 2, big, b
}' pack.tsv
awk -F'\t' -v n="$real_count" 'NR <= n {
  if (NR == 1 || $3 < a1) a1 = $3; if ($3 > b1) b1 = $3; if (NR == 1 || $4 < a2) a2 = $4; if ($4 > b2) b2 = $4
} END {
  printf "   lz PackScreen alone over the %d screens (medians): %.2f to %.2f ms in screen order, %.2f to %.2f ms as planes\n", n, a1, b1, a2, b2
}' pack.tsv
awk -F'\t' -v n="$real_count" 'NR <= n { m[NR] = $5 } END {
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (m[j] < m[i]) { t = m[i]; m[i] = m[j]; m[j] = t }
  printf "   model PackScreen alone over the %d screens (medians): %.2f to %.2f ms, median %.2f\n",
    n, m[1], m[n], (n % 2) ? m[(n + 1) / 2] : (m[n / 2] + m[n / 2 + 1]) / 2
}' pack.tsv

# 4. Unpacking time under DOSBox: one program folder a measurement, P000 on; each program writes
# BENCH.BIN (unpacks, ticks, DI) and SCREEN.BIN. The chosen order goes through the .inc.
echo
echo "== unpacking time of the 8086 routine under DOSBox"
dos=$work/dos
runs=()  # "folder screen build stride", the build "inc" (the .inc's call code) or "other"
n=0
add_program() {  # folder, screen index, build, stride
  local dir=$dos/$1
  mkdir -p "$dir" || fail "cannot create $dir"
  runs+=("$1 $2 $3 $4")
}
for i in "${!names[@]}"; do
  IFS=$'\t' read -r _ _ _ _ layout order _ _ _ _ _ _ _ label base _ < <(sed -n "$((i + 1))p" sizes.tsv)
  [[ $layout == lz ]] || continue
  if [[ $order == planes ]]; then chosen=2 other=1 other_order=interleaved; else chosen=1 other=2 other_order=planes; fi
  folder=$(printf 'P%03d' "$n")
  add_program "$folder" "$i" inc "$chosen"
  cp "screens/$base/$base.inc" "$dos/$folder/SCREEN.INC" || fail "cannot copy $base.inc"
  for t in "$ticks_fixed" "$ticks_max"; do
    (cd "$dos/$folder" && nasm -f bin -DTICKS="$t" -DUNPACK="${label}_unpack" -I "$root/bench/" -o "T$t.COM" "$root/bench/lz_unpack_time.asm") ||
      fail "nasm could not assemble the timing .COM around $base.inc"
  done
  n=$((n + 1))
  folder=$(printf 'P%03d' "$n")
  add_program "$folder" "$i" other "$other"
  cp "screens/$base/stream-$other_order.bin" "$dos/$folder/STREAM.BIN" || fail "cannot copy the $other_order stream of $base"
  for t in "$ticks_fixed" "$ticks_max"; do
    (cd "$dos/$folder" && nasm -f bin -DTICKS="$t" -DSTRIDE="$other" -I "$root/unpack86/" -I "$root/bench/" -o "T$t.COM" "$root/bench/lz_unpack_time.asm") ||
      fail "nasm could not assemble the timing .COM of the $other_order stream of $base"
  done
  n=$((n + 1))
done
((${#runs[@]} > 0)) || fail "no screen was packed in the lz layout: nothing to time"

declare -A ms
declare -a di
for cycles in "fixed 3000" max; do
  t=$ticks_fixed
  [[ $cycles == max ]] && t=$ticks_max
  {
    printf '[sdl]\noutput=surface\n[cpu]\ncore=normal\ncycles=%s\n' "$cycles"
    printf '[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\n'
    printf 'mount c %s\nc:\n' "$dos"
    first=${runs[0]%% *}
    printf 'cd \\%s\nT%s.COM\n' "$first" "$t"  # warm-up: cycles=max takes a moment to rise
    for entry in "${runs[@]}"; do
      printf 'cd \\%s\nT%s.COM\n' "${entry%% *}" "$t"
    done
    printf 'exit\n'
  } >"$dos/dosbox.conf" || fail "cannot write $dos/dosbox.conf"
  for entry in "${runs[@]}"; do
    rm -f "$dos/${entry%% *}/BENCH.BIN" "$dos/${entry%% *}/SCREEN.BIN" || fail "cannot remove the results in $dos/${entry%% *}"
  done
  limit=$((${#runs[@]} * (t * 55 / 1000 + 3) + 60))
  (cd "$dos" && HOME="$dos" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout "$limit" dosbox -conf dosbox.conf >"dosbox-${cycles// /-}.log" 2>&1) ||
    fail "dosbox failed or ran out of time at cycles=$cycles (see $dos/dosbox-${cycles// /-}.log)"
  for entry in "${runs[@]}"; do
    read -r folder i build stride <<<"$entry"
    name=${names[$i]}
    result=$dos/$folder/BENCH.BIN
    [[ $(stat -c %s "$result" 2>/dev/null) == 8 ]] ||
      fail "$name (stride $stride, $build) left no result of 8 bytes at cycles=$cycles: $result"
    reps=$(od -An -tu4 -N4 "$result" | tr -d ' ')
    ticks=$(od -An -tu2 -j4 -N2 "$result" | tr -d ' ')
    end_di=$(od -An -tu2 -j6 -N2 "$result" | tr -d ' ')
    ((ticks > 0 && reps > 1)) || fail "$result holds $reps unpacks in $ticks ticks (raise BENCH_TICKS or BENCH_MAX_TICKS)"
    base=${name%.*}
    cmp "$dos/$folder/SCREEN.BIN" "screens/$base/screen.bin" >/dev/null 2>&1 ||
      fail "the .COM of $name (stride $stride, $build) unpacks another screen at cycles=$cycles: $(cmp "$dos/$folder/SCREEN.BIN" "screens/$base/screen.bin" 2>&1 | head -n 1)"
    if [[ $build == inc ]]; then
      said=$(sed -n 's/^; It returns DI advanced by \([0-9]*\)\..*/\1/p' "screens/$base/$base.inc")
      [[ $end_di == "$said" ]] || fail "$base.inc says DI comes back advanced by ${said:-nothing}; it came back $end_di"
    fi
    # The loop stops after the first unpack that ends past the last tick, so reps unpacks take at
    # least the ticks and reps - 1 of them less: the time of one is between ticks / reps and
    # ticks / (reps - 1); the figure is the middle, ticks / (reps - 1/2).
    ms[$folder,$cycles]=$(awk -v r="$reps" -v t="$ticks" 'BEGIN { printf "%.2f", t * 65536 / 1193182 * 1000 / (r - 0.5) }')
    di[stride]=$end_di
  done
done

echo "   ms per 4000-byte screen, from the unpacks in $ticks_fixed timer ticks at cycles=fixed 3000 and in"
echo "   $ticks_max at cycles=max (to within half an unpack of the measured time: under 1 % at fixed 3000);"
echo "   every screen unpacked in DOS is scrgrab's screen, byte for byte"
printf '   %-21s %-18s %10s %6s   %-18s %10s %6s\n' screen "order: stream" "fixed 3000" "max" "other order" "fixed 3000" "max"
stream_bytes() { awk -v o="$1" '$1 == o { print $4 }' "screens/${names[$i]%.*}/lz-sizes.txt"; }
: >unpack.tsv
for ((k = 0; k < ${#runs[@]}; k += 2)); do
  read -r f1 i _ s1 <<<"${runs[$k]}"
  read -r f2 _ _ s2 <<<"${runs[$((k + 1))]}"
  o1=interleaved o2=planes w1=screen w2=planes
  ((s1 == 2)) && o1=planes o2=interleaved w1=planes w2=screen
  printf '   %-21s %-18s %10s %6s   %-18s %10s %6s\n' "${names[$i]}" "$w1: $(stream_bytes $o1) bytes" \
    "${ms[$f1,fixed 3000]}" "${ms[$f1,max]}" "$w2: $(stream_bytes $o2) bytes" "${ms[$f2,fixed 3000]}" "${ms[$f2,max]}"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$i" "$s1" "${ms[$f1,fixed 3000]}" "$s2" "${ms[$f2,fixed 3000]}" "${names[$i]}" >>unpack.tsv
done
echo "   (order: the one scrpack chose, timed through the .inc; other order: the library's stream in the"
echo "   other one; screen order by screen_lz_unpack, planes by screen_lz_unpack_planes; DI came back"
echo "   advanced by ${di[1]:-?} and ${di[2]:-?})"
awk -F'\t' -v n="$real_count" '$1 < n {
  if ($3 > worst) { worst = $3; at = $6 }
  for (k = 2; k <= 4; k += 2) { b = $k; t = $(k + 1); if (t > slow[b]) { slow[b] = t; where[b] = $6 } }
} END {
  printf "   slowest real screen as scrpack packs it: %.2f ms (%s): target at most 20 ms: %s\n",
    worst, at, (worst <= 20) ? "met" : "NOT met"
  printf "   slowest real screen by screen_lz_unpack: %.2f ms (%s); by screen_lz_unpack_planes: %.2f ms (%s)\n",
    slow[1], where[1], slow[2], where[2]
}' unpack.tsv

# 4. The model layout under DOSBox: each screen through the .inc of -l model, and the tall piece,
# BENCH_MODEL_REPS unpacks each at fixed 3000 and BENCH_MODEL_MAX_REPS at max (one unpack of a
# screen takes some 44 ticks at fixed 3000); one program folder a measurement, M000 on. Each
# writes BENCH.BIN (unpacks, ticks, DI, whether the registers were kept) and SCREEN.BIN.
echo
echo "== unpacking time of screen_model_unpack under DOSBox (the .inc of -l model)"
mdos=$work/model-dos
mruns=()  # "folder screen bytes": the screen's index, or "tall"
for i in "${!names[@]}" tall; do
  if [[ $i == tall ]]; then
    inc=tall/tall-model.inc label=$tall_model_label bytes=$((tall_rows * 160))
  else
    IFS=$'\t' read -r _ _ _ _ _ _ _ _ _ _ _ _ _ _ base _ _ _ label < <(sed -n "$((i + 1))p" sizes.tsv)
    inc=screens/$base/forced-model.inc bytes=4000
  fi
  folder=$(printf 'M%03d' "${#mruns[@]}")
  mkdir -p "$mdos/$folder" || fail "cannot create $mdos/$folder"
  cp "$inc" "$mdos/$folder/SCREEN.INC" || fail "cannot copy $inc"
  for r in "$model_reps" "$model_max_reps"; do
    (cd "$mdos/$folder" && nasm -f bin -DREPS="$r" -DBYTES="$bytes" -DUNPACK="${label}_unpack" -I "$root/bench/" -o "R$r.COM" \
      "$root/bench/model_unpack_time.asm") || fail "nasm could not assemble the timing .COM around $inc"
  done
  mruns+=("$folder $i $bytes")
done

declare -A mms
for cycles in "fixed 3000" max; do
  r=$model_reps
  [[ $cycles == max ]] && r=$model_max_reps
  {
    printf '[sdl]\noutput=surface\n[cpu]\ncore=normal\ncycles=%s\n' "$cycles"
    printf '[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[autoexec]\n'
    printf 'mount c %s\nc:\n' "$mdos"
    printf 'cd \\%s\nR%s.COM\n' "${mruns[0]%% *}" "$r"  # warm-up: cycles=max takes a moment to rise
    for entry in "${mruns[@]}"; do
      printf 'cd \\%s\nR%s.COM\n' "${entry%% *}" "$r"
    done
    printf 'exit\n'
  } >"$mdos/dosbox.conf" || fail "cannot write $mdos/dosbox.conf"
  limit=60
  for entry in "${mruns[@]}"; do
    read -r folder _ bytes <<<"$entry"
    rm -f "$mdos/$folder/BENCH.BIN" "$mdos/$folder/SCREEN.BIN" || fail "cannot remove the results in $mdos/$folder"
    limit=$((limit + r * (bytes / 4000 + 1) * 3 + 3))
  done
  limit=$((limit + r * 3 + 3))
  (cd "$mdos" && HOME="$mdos" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout "$limit" dosbox -conf dosbox.conf >"dosbox-${cycles// /-}.log" 2>&1) ||
    fail "dosbox failed or ran out of time at cycles=$cycles (see $mdos/dosbox-${cycles// /-}.log)"
  for entry in "${mruns[@]}"; do
    read -r folder i bytes <<<"$entry"
    if [[ $i == tall ]]; then
      name="the tall piece" want=tall/tall-rows.bin
    else
      name=${names[$i]} want=screens/${names[$i]%.*}/screen.bin
    fi
    result=$mdos/$folder/BENCH.BIN
    [[ $(stat -c %s "$result" 2>/dev/null) == 8 ]] || fail "$name left no result of 8 bytes at cycles=$cycles: $result"
    read -r reps ticks end_di kept < <(od -An -tu2 -N8 "$result")
    ((reps == r && ticks > 0)) || fail "$result holds $reps unpacks in $ticks ticks"
    ((kept == 1)) || fail "screen_model_unpack did not keep SP, SS, DS and ES on $name at cycles=$cycles"
    ((end_di == bytes % 65536)) || fail "screen_model_unpack returned DI $end_di on $name, not advanced by $bytes"
    cmp "$mdos/$folder/SCREEN.BIN" "$want" >/dev/null 2>&1 ||
      fail "the model .COM of $name unpacks another screen at cycles=$cycles: $(cmp "$mdos/$folder/SCREEN.BIN" "$want" 2>&1 | head -n 1)"
    # The first unpack starts on a tick edge and the last reading comes after the ticks that
    # passed and before one more: the time of one is (ticks + 1/2) / unpacks, to within half a
    # tick of the unpacks' time.
    mms[$folder,$cycles]=$(awk -v r="$reps" -v t="$ticks" 'BEGIN { printf "%.0f", (t + 0.5) * 65536 / 1193182 * 1000 / r }')
  done
done
echo "   ms per screen: the mean of $model_reps unpacks at cycles=fixed 3000 and of $model_max_reps at cycles=max, timed"
echo "   together to within half a timer tick (27 ms, so $(awk -v r="$model_reps" 'BEGIN { printf "%.0f", 27.5 / r }') ms a screen at fixed 3000); every screen"
echo "   unpacked in DOS is scrgrab's, byte for byte, with DI advanced by its bytes and SP, SS, DS and ES kept"
printf '   %-21s %8s %8s %10s %6s   %s\n' screen "m.whole" "stream" "fixed 3000" max "lz: fixed 3000 (the order scrpack chose)"
: >model-unpack.tsv
for entry in "${mruns[@]}"; do
  read -r folder i bytes <<<"$entry"
  if [[ $i == tall ]]; then
    printf '   %-21s %8s %8s %10s %6s\n' "tall piece, $tall_rows rows" "$(awk -F'\t' '$1 == "model" { print $2 }' tall/tall.tsv)" \
      "$tall_model_stream" "${mms[$folder,fixed 3000]}" "${mms[$folder,max]}"
    continue
  fi
  IFS=$'\t' read -r name _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ mwhole mstream _ < <(sed -n "$((i + 1))p" sizes.tsv)
  lzms=$(awk -F'\t' -v i="$i" '$1 == i { print $3 }' unpack.tsv)
  printf '   %-21s %8s %8s %10s %6s   %s\n' "$name" "$mwhole" "$mstream" "${mms[$folder,fixed 3000]}" "${mms[$folder,max]}" "${lzms:--}"
  printf '%s\t%s\t%s\t%s\n' "$i" "$mstream" "${mms[$folder,fixed 3000]}" "$name" >>model-unpack.tsv
done
awk -F'\t' -v n="$real_count" '$1 < n {
  if (!seen++ || $3 < lo) { lo = $3; lat = $4 }; if ($3 > hi) { hi = $3; hat = $4 }; m[seen] = $3
} END {
  for (i = 1; i <= seen; i++) for (j = i + 1; j <= seen; j++) if (m[j] < m[i]) { t = m[i]; m[i] = m[j]; m[j] = t }
  printf "   real screens at fixed 3000: %d ms (%s) to %d ms (%s), median %d ms\n", lo, lat, hi, hat,
    (seen % 2) ? m[(seen + 1) / 2] : (m[seen / 2] + m[seen / 2 + 1]) / 2
}' model-unpack.tsv

echo
echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "   $(dosbox --version 2>/dev/null | grep -m1 -o 'DOSBox version [^,]*'), $(nasm -v), $(gzip --version | head -n 1), $(xz --version | head -n 1)"
echo "   $(date -u '+%Y-%m-%d %H:%M UTC'); the run took $(awk -v s="$started" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.0f", e - s }') s"
