#!/usr/bin/env bash
# The tools as a user gets them, away from the build tree: installed into an empty prefix
# (prefix), or packed by cpack into a Debian package and unpacked with dpkg-deb -x (deb). Each
# installed program runs on an installed sample, in a scratch folder of the system's temp
# folder, with nothing on its PATH but the installed bin/ and the system's; the manuals are
# linted when a linter is given.
# Every manual is dated the release's date.
#   check_installed_tools.sh prefix|deb BUILD_DIR VERSION "PROGRAM..." [MANDOC] [GROFF] [NASM] [RELEASE_DATE]
set -euo pipefail
fail() {
  echo "check_installed_tools: $*" >&2
  exit 1
}
[ $# -ge 4 ] || fail "usage: check_installed_tools.sh prefix|deb BUILD_DIR VERSION \"PROGRAM...\" [MANDOC] [GROFF] [NASM] [RELEASE_DATE]"
mode=$1
build=$2
version=$3
read -r -a programs <<<"$4"
[ ${#programs[@]} -gt 0 ] || fail "no program to check"
mandoc=${5:-}
groff=${6:-}
nasm=${7:-}
release_date=${8:-}

# The documents are the project's own, beside this script.
source=$(cd "$(dirname "$0")/../.." && pwd) || fail "cannot find the project folder"
scratch=$(mktemp -d) || fail "cannot create a scratch folder"
trap 'rm -rf "$scratch"' EXIT

case $mode in
  prefix)
    root=$scratch/prefix
    cmake --install "$build" --prefix "$root" >"$scratch/install.log" ||
      { cat "$scratch/install.log" >&2; fail "cmake --install into an empty prefix failed"; }
    ;;
  deb)
    (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >cpack.log) ||
      { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
    debs=("$scratch"/package/*.deb)
    [ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
    deb=${debs[0]}
    info=$(dpkg-deb -f "$deb" Package Version Depends Suggests) || fail "dpkg-deb cannot read $deb"
    grep -qx "Package: zarn-tools" <<<"$info" || fail "the package is not named zarn-tools: $info"
    grep -qx "Version: $version" <<<"$info" || fail "the package is not version $version: $info"
    grep -q "^Depends: .*libc6" <<<"$info" || fail "the package declares no dependency on libc6: $info"
    grep -qx "Suggests: nasm, dosbox" <<<"$info" || fail "the package does not suggest nasm and dosbox: $info"
    echo "$info"
    dpkg-deb -x "$deb" "$scratch/unpacked" || fail "dpkg-deb -x $deb failed"
    # Every shared library a packaged program loads must come from a declared package.
    for program in "$scratch"/unpacked/usr/bin/*; do
      needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') ||
        fail "readelf cannot read $program"
      for library in $needed; do
        case $library in
          libc.so.*|libm.so.*|ld-linux*.so.*) package=libc6 ;;
          libstdc++.so.*) package=libstdc++6 ;;
          libgcc_s.so.*) package=libgcc-s1 ;;
          # The picture of scrgrab and scrpack: libpng writes the PNG, zlib reads a gzip font.
          libpng16.so.*) package=libpng16-16 ;;
          libz.so.*) package=zlib1g ;;
          # The sanitizer build's runtimes: libasan.so.8 comes from libasan8, libubsan.so.1 from
          # libubsan1.
          libasan.so.*) package=libasan${library#libasan.so.} ;;
          libubsan.so.*) package=libubsan${library#libubsan.so.} ;;
          *) fail "$(basename "$program") loads $library, which the check does not know" ;;
        esac
        grep -q "^Depends: .*$package" <<<"$info" ||
          fail "$(basename "$program") loads $library, but the package declares no dependency on $package: $info"
      done
    done
    root=$scratch/unpacked/usr
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac

share=$root/share/zarn-tools
for file in samples/picture.bin samples/scrgrab-demo.ans samples/bbs-menu.ans samples/logo-art.ans; do
  [ -f "$share/$file" ] || fail "share/zarn-tools/$file is not installed"
done
for document in "$source"/docs/*.md; do
  [ -f "$root/share/doc/zarn-tools/$(basename "$document")" ] ||
    fail "share/doc/zarn-tools/$(basename "$document") is not installed"
done
# Every routine and example a document names, as the documents name them: each NAME.asm they
# give that is a file of the project's 8086 code (unpack86/) or of a program's DOS side
# (programs/P/) is installed as share/zarn-tools/unpack86/NAME.asm or share/zarn-tools/P/NAME.asm.
# Other names are the user's own files (IMAGE.ASM, intro.asm) or the benchmarks'.
named=$(grep -ohE '[A-Za-z0-9_]+\.asm\b' "$source"/README.md "$source"/docs/*.md "$source"/docs/man/*.1 | sort -u) ||
  fail "the documents name no .asm file"
shipped=0
for name in $named; do
  for file in "$source"/unpack86/"$name" "$source"/programs/*/"$name"; do
    [ -f "$file" ] || continue
    folder=$(basename "$(dirname "$file")")
    [ -f "$share/$folder/$name" ] || fail "the documents name $name, but share/zarn-tools/$folder/$name is not installed"
    shipped=$((shipped + 1))
  done
done
# The routines of scrpack's layouts and the intro, at least, are among them.
[ $shipped -ge 8 ] || fail "the documents name only $shipped of the installed routines and examples: $named"

run=$scratch/run
mkdir "$run" || fail "cannot create $run"
# Only what is installed: the tools by name from the installed bin/, in a folder of their own.
tool() {
  (cd "$run" && env -i PATH="$root/bin:/usr/bin:/bin" HOME="$run" "$@")
}

for program in "${programs[@]}"; do
  [ -x "$root/bin/$program" ] || fail "bin/$program is not installed"
  [ -f "$root/share/man/man1/$program.1" ] || fail "share/man/man1/$program.1 is not installed"
  if readelf -d "$root/bin/$program" | grep -qE 'RPATH|RUNPATH'; then
    fail "bin/$program looks for libraries in a path of its own: $(readelf -d "$root/bin/$program" | grep -E 'RPATH|RUNPATH')"
  fi
  case $program in
    varnox)
      cp "$share/samples/picture.bin" "$run/" || fail "cannot copy the sample picture.bin"
      tool varnox picture.bin picture.vnx >"$scratch/varnox.out" || fail "varnox picture.bin picture.vnx failed"
      grep -q "^Done.$(printf '\r')$" "$scratch/varnox.out" || fail "varnox did not report Done."
      [ -s "$run/picture.vnx" ] && [ -s "$run/Dict.bin" ] || fail "varnox wrote no picture.vnx and Dict.bin"
      status=0
      tool varnox >/dev/null || status=$?
      [ $status = 1 ] || fail "varnox without arguments exits with $status, not 1"
      ;;
    unvarnox)
      [ -s "$run/picture.vnx" ] || fail "unvarnox is checked after varnox, on what varnox packed"
      tool unvarnox picture.vnx picture.out >/dev/null || fail "unvarnox picture.vnx picture.out failed"
      cmp "$share/samples/picture.bin" "$run/picture.out" || fail "unvarnox did not give picture.bin back"
      [ "$(tool unvarnox --version)" = "unvarnox $version"$'\r' ] || fail "unvarnox --version does not say $version"
      tool unvarnox --help | grep -q "Usage: unvarnox INPUT OUTPUT" || fail "unvarnox --help shows no usage"
      ;;
    scrgrab)
      cp "$share/samples/scrgrab-demo.ans" "$run/" || fail "cannot copy the sample scrgrab-demo.ans"
      tool scrgrab scrgrab-demo.ans >"$scratch/scrgrab.out" || fail "scrgrab scrgrab-demo.ans failed"
      [ "$(stat -c %s "$run/IMAGE.ASM")" = 21252 ] || fail "scrgrab wrote no IMAGE.ASM of 21252 bytes"
      [ -s "$scratch/scrgrab.out" ] || fail "scrgrab sent nothing to standard output"
      ;;
    scrpack)
      cp "$share/samples/scrgrab-demo.ans" "$run/art.ans" || fail "cannot copy the sample as art.ans"
      tool scrpack --com art.ans >"$scratch/scrpack.out" || fail "scrpack --com art.ans failed"
      [ -s "$run/art.inc" ] || fail "scrpack wrote no art.inc"
      [ -s "$run/art.COM" ] || fail "scrpack wrote no art.COM"
      ;;
    *)
      fail "no check of the installed $program: add one to tests/install/check_installed_tools.sh"
      ;;
  esac
done

# The demo from the installed sources, with the programs' own files, when NASM is there.
if [ -n "$nasm" ] && [ -f "$run/IMAGE.ASM" ] && [ -x "$root/bin/varnox" ]; then
  (cd "$run" && rm -f Dict.bin temp.cmp) || fail "cannot clear $run for the demo"
  "$nasm" -f bin -o "$run/SCREEN.BIN" "$run/IMAGE.ASM" || fail "nasm could not assemble the captured IMAGE.ASM"
  tool varnox SCREEN.BIN DEMO.VNX >/dev/null || fail "varnox could not pack the captured screen"
  cp "$run/Dict.bin" "$run/DEMO.DIC" || fail "cannot copy Dict.bin to DEMO.DIC"
  (cd "$run" && "$nasm" -f bin -I "$share/unpack86/" -o DEMO.COM "$share/unpack86/demo.asm") ||
    fail "nasm could not assemble the installed demo.asm"
  [ -s "$run/DEMO.COM" ] || fail "no DEMO.COM from the installed demo.asm"
fi

# The intro of the manual and the README, from the installed example around what the installed
# scrpack wrote; and scrpack's routines included by hand from the installed folder, as
# UNPACK86.md shows them.
if [ -n "$nasm" ] && [ -f "$run/art.inc" ]; then
  cp "$share/scrpack/intro_example.asm" "$run/intro.asm" || fail "cannot copy the installed intro_example.asm"
  (cd "$run" && "$nasm" -f bin -o INTRO.COM intro.asm) || fail "nasm could not assemble the installed intro_example.asm"
  [ -s "$run/INTRO.COM" ] || fail "no INTRO.COM from the installed intro_example.asm"
  for routine in "screen_lz_unpack 1" "screen_lz_unpack_planes 2" "screen_model_unpack"; do
    read -r entry stride <<<"$routine"
    {
      echo "org 100h"
      echo "mov si, screen"
      echo "call $entry"
      echo "ret"
      [ -z "$stride" ] || echo "%assign SCREEN_LZ_STRIDE $stride"
      echo "%include \"${entry%_planes}.asm\""
      echo "screen: db 0"
    } >"$run/byhand.asm"
    (cd "$run" && "$nasm" -f bin -I "$share/unpack86/" -o byhand.com byhand.asm) ||
      fail "nasm could not assemble $entry from the installed ${entry%_planes}.asm"
  done
fi

# The manuals: mandoc reports nothing but the cross references to the other tools' manuals,
# which it looks for in the system's own manual folder only; groff reports nothing at all.
if [ -n "$mandoc" ]; then
  for program in "${programs[@]}"; do
    page=$root/share/man/man1/$program.1
    lint=$("$mandoc" -T lint "$page" 2>&1 || true)
    own='STYLE: referenced manual not found: Xr ('"$(IFS='|'; echo "${programs[*]}")"') 1( \([0-9]+ times\))?$'
    rest=$(grep -vE "$own" <<<"$lint" || true)
    [ -z "$rest" ] || fail "mandoc -T lint reports on $program.1:"$'\n'"$rest"
  done
fi
for program in "${programs[@]}"; do
  if [ -n "$release_date" ]; then
    dated=$(sed -n 's/^\.Dd //p' "$root/share/man/man1/$program.1")
    [ "$dated" = "$release_date" ] || fail "$program.1 is dated '$dated', not the release's $release_date"
  fi
  for section in SYNOPSIS FILES "EXIT STATUS" EXAMPLES; do
    grep -qE "^\.S[hH] \"?$section" "$root/share/man/man1/$program.1" || fail "$program.1 has no $section section"
  done
done
if [ -n "$groff" ]; then
  for program in "${programs[@]}"; do
    report=$("$groff" -ww -mdoc -z -Tutf8 "$root/share/man/man1/$program.1" 2>&1) ||
      fail "groff -ww fails on $program.1: $report"
    [ -z "$report" ] || fail "groff -ww reports on $program.1: $report"
  done
fi
echo "check_installed_tools: $mode: ${programs[*]} installed and run from $root"
