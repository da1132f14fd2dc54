#!/usr/bin/env bash
# Meshes every IGES file of a folder as the desktop program does (translator,
# boundary preparation, subdivision at the element size, pellum) at a fiftieth
# of the part's diagonal and at a quarter of that, each at that one size and in
# the size range the desktop program uses by default (from a tenth of the size up
# to it, chord ratio 0.05), and as the user meshes it: drevanto_headless opening
# the file and meshing it through the document's own mesh step at the part's
# automatic element sizes (scripts/headless-mesh.sh); it checks each mesh
# against Open CASCADE's reading of the file: every surface meshed (pellum exit
# 0), conforming, one orientation per connected part, every node on one of its
# faces, as many free-edge loops as Open CASCADE finds free wires (its
# faces sewn within a hundred-thousandth of the diagonal, 0.001 at least) and
# the area within 2 % (the area integral over Open CASCADE's triangulation of the
# faces, or its adaptive area integral where it cannot triangulate one: its plain
# integral goes wrong on some faces; mesher/tests/support/ReferenceArea.h says more).
# A file the translator finds no surface in, or only hidden ones (blank status,
# written to the part "BLANKPAR"), has nothing to mesh: it is named as such and
# counted apart, not as a failure of the mesher. A surface too large for
# pellum's node table at a size fails, its line quoting the size that would fit.
#   scripts/realcad-check.sh <folder>    (exit 0 when every file with surfaces passes)
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 <folder of .igs files>" >&2
  exit 2
fi
for tool in "$BUILD_DIR/bin/VELQUOR" "$BUILD_DIR/bin/pellum" "$BUILD_DIR/bin/drevanto_headless" \
            "$BUILD_DIR/tests/prepare_lin" "$BUILD_DIR/tests/realcad_check"; do
  if [ ! -x "$tool" ]; then
    echo "$tool is not built: bash scripts/build.sh --target VELQUOR pellum drevanto_headless prepare_lin realcad_check" >&2
    exit 2
  fi
done
WORK="$(mktemp -d "${TMPDIR:-/tmp}/realcad-check.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
status=0
passed=0 failed=0 empty=0
shopt -s nullglob nocaseglob
for file in "$1"/*.igs "$1"/*.iges; do
  name="$(basename "$file")"
  dir="$WORK/${name%.*}"
  mkdir -p "$dir"
  cp "$file" "$dir/part.igs"
  if ! diag="$("$BUILD_DIR/tests/realcad_check" "$dir/part.igs" | tail -1)"; then
    echo "$name: FAIL (Open CASCADE cannot read it)"
    status=1
    continue
  fi
  if ! (cd "$dir" && "$BUILD_DIR/bin/VELQUOR" -i part.igs >velquor.out 2>&1); then
    echo "$name: FAIL (translator: $(tail -1 "$dir/velquor.out"))"
    status=1
    failed=$((failed + 1))
    continue
  fi
  # Surfaces the translator wrote, and those of them in the hidden part.
  read -r surfaces hidden < <(awk '/^PART/ { blank = ($2 == "BLANKPAR") } /^SURF/ { n++; if (blank) h++ }
                                  END { print n + 0, h + 0 }' "$dir/part.lin")
  if [ "$surfaces" -eq 0 ] || [ "$surfaces" -eq "$hidden" ]; then
    if [ "$surfaces" -eq 0 ]; then why="the translator finds no surface in it"; else why="all $surfaces of its surfaces are hidden"; fi
    echo "$name: NOTHING TO MESH ($why)"
    empty=$((empty + 1))
    continue
  fi
  cp "$dir/part.lin" "$dir/read.lin"
  fileok=1
  for run in 50:u 50:v 200:u 200:v; do
    div=${run%:*}
    size="$(awk -v d="$diag" -v k="$div" 'BEGIN { printf "%.4g", d / k }')"
    # Prepared as the desktop program meshes it: subdivided at the (largest) element size.
    cp "$dir/read.lin" "$dir/part.lin"
    prep="$(cd "$dir" && "$BUILD_DIR/tests/prepare_lin" part.lin "$size" 2>&1 | tail -1)"
    rc=0
    if [ "${run#*:}" = u ]; then
      sizes="-u $size"
      line="$name at $size (diagonal/$div)"
    else
      sizes="-v $(awk -v s="$size" 'BEGIN { printf "%.4g", s / 10 }'),$size,0.05"
      line="$name in the range $sizes (diagonal/$div)"
    fi
    # shellcheck disable=SC2086
    (cd "$dir" && "$BUILD_DIR/bin/pellum" -q -l part.lin $sizes >pellum.out 2>&1) || rc=$?
    line="$line: pellum exit $rc"
    missing="$(grep -E "SURFACES NOT MESHED|TOO LARGE FOR THE NODE TABLE" "$dir/velt.msg" 2>/dev/null | tr -s ' ' | paste -sd ";" -)"
    if [ "$rc" -ne 0 ] && [ "$rc" -ne 3 ]; then
      echo "$line: FAIL ($prep)${missing:+; $missing}"
      status=1
      fileok=0
      continue
    fi
    check="$("$BUILD_DIR/tests/realcad_check" "$dir/part.igs" "$dir/velt.dat" | tail -1)"
    crc=${PIPESTATUS[0]}
    if [ "$rc" -eq 0 ] && [ "$crc" -eq 0 ]; then
      echo "$line: ok, $check"
    else
      echo "$line,$missing: FAIL, $check"
      status=1
      fileok=0
    fi
  done
  # The user's road: the document's mesh step at the part's automatic sizes.
  mkdir -p "$dir/auto"
  cp "$dir/part.igs" "$dir/auto/part.igs"
  if ! bash "$ROOT/scripts/headless-mesh.sh" "$BUILD_DIR" "$dir/auto" >/dev/null 2>&1; then
    echo "$name at its automatic sizes (drevanto_headless): FAIL (no mesher run: $(grep -m1 "failed" "$dir/auto/headless.out"))"
    status=1
    fileok=0
  else
    rc="$(cat "$dir/auto/mesher.rc")"
    sizes="$(awk '{ for (i = 1; i < NF; ++i) if ($i == "-u" || $i == "-v") print $i, $(i + 1) }' "$dir/auto/mesher.cmd")"
    line="$name at its automatic sizes $sizes (drevanto_headless): pellum exit $rc"
    missing="$(grep -E "SURFACES NOT MESHED|TOO LARGE FOR THE NODE TABLE" "$dir/auto/mesher.msg" 2>/dev/null | tr -s ' ' | paste -sd ";" -)"
    if [ ! -s "$dir/auto/mesher.dat" ]; then
      echo "$line: FAIL (no mesh)${missing:+; $missing}"
      status=1
      fileok=0
    else
      check="$("$BUILD_DIR/tests/realcad_check" "$dir/part.igs" "$dir/auto/mesher.dat" | tail -1)"
      crc=${PIPESTATUS[0]}
      if [ "$rc" -eq 0 ] && [ "$crc" -eq 0 ]; then
        echo "$line: ok, $check"
      else
        echo "$line,$missing: FAIL, $check"
        status=1
        fileok=0
      fi
    fi
  fi
  if [ "$fileok" -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "$passed passed, $failed failed, $empty with nothing to mesh"
exit $status
