#!/usr/bin/env bash
# demo.sh with its output going to a file, as in a log: the whole demo runs, and the log holds
# only text, no code page 437 byte and no escape code (the art is drawn only on a terminal). The
# demo runs in a copy of the project's layout around the built programs, with a cmake that does
# nothing, so that it leaves the build folder of these tests alone.
#   check_demo_log.sh PROJECT_DIR PROGRAM_DIR
set -euo pipefail
fail() {
  echo "check_demo_log: $*" >&2
  exit 1
}
[ $# = 2 ] || fail "usage: check_demo_log.sh PROJECT_DIR PROGRAM_DIR"
project=$1
programs=$2

scratch=$(mktemp -d) || fail "cannot create a scratch folder"
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/project
mkdir -p "$copy/build/bin" "$copy/programs/scrpack" "$copy/stub" || fail "cannot lay out $copy"
cp "$project/demo.sh" "$copy/" || fail "cannot copy demo.sh"
cp -r "$project/samples" "$copy/" || fail "cannot copy samples/"
cp "$project/programs/scrpack/intro_example.asm" "$copy/programs/scrpack/" || fail "cannot copy the intro example"
for program in varnox unvarnox scrgrab scrpack; do
  ln -s "$programs/$program" "$copy/build/bin/$program" || fail "cannot link $program"
done
touch "$copy/build/CMakeCache.txt" || fail "cannot create the build folder's cache"
printf '#!/bin/sh\nexit 0\n' >"$copy/stub/cmake" && chmod +x "$copy/stub/cmake" || fail "cannot write the cmake stub"

status=0
PATH="$copy/stub:$PATH" bash "$copy/demo.sh" >"$scratch/demo.log" 2>&1 </dev/null || status=$?
[ $status = 0 ] || { cat "$scratch/demo.log" >&2; fail "demo.sh ended with $status"; }
for file in picture.vnx picture.out IMAGE.ASM art.inc art.COM; do
  [ -s "$copy/scratch/demo/$file" ] || fail "demo.sh left no scratch/demo/$file"
done
if LC_ALL=C grep -q $'\x1b' "$scratch/demo.log"; then
  fail "the log of demo.sh holds escape codes"
fi
if LC_ALL=C grep -q '[^[:print:][:space:]]' "$scratch/demo.log"; then
  fail "the log of demo.sh holds bytes that are not text: $(LC_ALL=C grep -n '[^[:print:][:space:]]' "$scratch/demo.log" | head -3 | od -c | head -5)"
fi
echo "check_demo_log: demo.sh ran, and its log is text"
