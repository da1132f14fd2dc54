#!/usr/bin/env bash
# Meshes every real and sample IGES file at hand with two builds and compares
# them run by run: the real CAD files (a folder, /work/shared/realcad when it is
# there), the example parts (examples/), the translator tests' Open CASCADE
# parts (iges_fixture_gen) and Open CASCADE's sample models (its data/occ
# folder, written as IGES as faces and as a B-rep by sample_iges).  Each file
# goes the document's way (translator, boundary preparation at the element
# size, pellum) at a fiftieth and a two-hundredth of its diagonal, each at that
# one size and in the size range the desktop program uses (a tenth of the size
# up to it, chord ratio 0.05), and as the user meshes it: drevanto_headless
# opening the file and meshing it through the document's own mesh step at the
# part's automatic element sizes (run "auto", scripts/headless-mesh.sh): five
# runs a file and build.
#
#   scripts/mesh-sweep.sh [-j jobs] [-k folder] [-o "file ..."] [-r file] <build> <reference build>
#   (the options may also follow the builds)
#
# A build is a folder holding bin/VELQUOR, bin/pellum, bin/drevanto_headless and
# tests/prepare_lin (a build folder, or a copy of its bin and tests folders).
# The tools that write and measure the inputs (realcad_check, iges_fixture_gen,
# sample_iges) are taken from the first build.  -o limits the sweep to files
# whose names are given as the sweep names them: "real-Disc", "example-square_cup",
# "occpart-<name>", "sample-<name>[-faces|-brep]"; a name that matches nothing is
# said so.  -r keeps the reference build's results in a file: runs
# found there are not run again, new ones are added (one file for one reference
# build, such as a copy of main's bin and tests folders kept while main stays;
# a file kept before the run "auto" was swept gets the reference's "auto" runs
# added).
# Prints one line a run: pellum's exit status, the surfaces not meshed and the
# mesh area in each build (for "auto" those of the mesher the document started;
# "headless" in place of the exit status: the document did not start it); a
# run the reference meshed whole (exit 0) that now leaves a surface out, or ends
# without a mesh, is flagged "WORSE", one now whole that was not "BETTER".
# Exit 1 when a run got worse.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS=3
KEEP=""
ONLY=""
REFCACHE=""
REALCAD="${REALCAD_DIR:-/work/shared/realcad}"
OCC_DATA="${OCC_DATA_DIR:-/usr/share/opencascade/data}"

# Area of a Nastran mesh: GRID in small and large fields, CTRIA3 and CQUAD4.
mesh_area() {
  awk '
    function num(s) { gsub(/ /, "", s); sub(/D/, "E", s); return s + 0 }
    /^GRID\*/ { id = num(substr($0, 17, 8)); x[id] = num(substr($0, 41, 16)); y[id] = num(substr($0, 57, 16)); last = id; next }
    /^\*G/ { z[last] = num(substr($0, 9, 16)); next }
    /^GRID / { id = num(substr($0, 9, 8)); x[id] = num(substr($0, 25, 8)); y[id] = num(substr($0, 33, 8)); z[id] = num(substr($0, 41, 8)); next }
    /^CTRIA3 / { t[++nt] = num(substr($0, 25, 8)) " " num(substr($0, 33, 8)) " " num(substr($0, 41, 8)); next }
    /^CQUAD4 / { a = num(substr($0, 25, 8)); b = num(substr($0, 33, 8)); c = num(substr($0, 41, 8)); d = num(substr($0, 49, 8))
                 t[++nt] = a " " b " " c; t[++nt] = a " " c " " d; next }
    function tri(a, b, c,   ux, uy, uz, vx, vy, vz, cx, cy, cz) {
      ux = x[b] - x[a]; uy = y[b] - y[a]; uz = z[b] - z[a]; vx = x[c] - x[a]; vy = y[c] - y[a]; vz = z[c] - z[a]
      cx = uy * vz - uz * vy; cy = uz * vx - ux * vz; cz = ux * vy - uy * vx
      return 0.5 * sqrt(cx * cx + cy * cy + cz * cz) }
    END { s = 0; for (i = 1; i <= nt; ++i) { split(t[i], n, " "); s += tri(n[1], n[2], n[3]) } printf "%.6g", s }' "$1"
}
# The surfaces the mesher's message file says it did not mesh.
not_meshed() { awk '/SURFACES NOT MESHED/ { n = $NF } END { print n + 0 }' "$1" 2>/dev/null; }

# The run at the automatic sizes: <build> <file folder> auto - <tag> -> "exit lost area".
if [ "${1:-}" = "--run" ] && [ "$4" = auto ]; then
  build="$2" dir="$3" tag="$6"
  run="$dir/$tag-auto"
  rm -rf "$run"
  mkdir -p "$run"
  cp "$dir/part.igs" "$run/part.igs"
  if ! bash "$(dirname "${BASH_SOURCE[0]}")/headless-mesh.sh" "$build" "$run" >/dev/null 2>&1; then
    echo "$dir auto $tag headless - -"
  else
    area=-
    [ ! -s "$run/mesher.dat" ] || area="$(mesh_area "$run/mesher.dat")"
    echo "$dir auto $tag $(cat "$run/mesher.rc") $(not_meshed "$run/mesher.msg") $area"
  fi
  [ -n "${KEEP_RUNS:-}" ] || rm -rf "$run"
  exit 0
fi

# One run: <build> <file folder> <divisor> <u|v> <tag> -> "exit lost area" on stdout.
if [ "${1:-}" = "--run" ]; then
  build="$2" dir="$3" div="$4" kind="$5" tag="$6"
  diag="$(cat "$dir/diagonal")"
  run="$dir/$tag-$div$kind"
  rm -rf "$run"
  mkdir -p "$run"
  cp "$dir/part.igs" "$run/part.igs"
  if ! (cd "$run" && timeout 600 "$build/bin/VELQUOR" -i part.igs >velquor.out 2>&1) || [ ! -s "$run/part.lin" ]; then
    echo "$dir $div$kind $tag translator - -"
    exit 0
  fi
  size="$(awk -v d="$diag" -v k="$div" 'BEGIN { printf "%.4g", d / k }')"
  if [ "$kind" = u ]; then
    sizes=(-u "$size")
    (cd "$run" && timeout 600 "$build/tests/prepare_lin" part.lin "$size" >prepare.out 2>&1)
  else
    smallest="$(awk -v s="$size" 'BEGIN { printf "%.4g", s / 10 }')"
    sizes=(-v "$smallest,$size,0.05")
    # In the size range the preparation is given both sizes; a build whose tool
    # takes only one (usage error, file untouched) is prepared at the largest.
    prc=0
    (cd "$run" && timeout 600 "$build/tests/prepare_lin" part.lin "$size" "$smallest" >prepare.out 2>&1) || prc=$?
    [ "$prc" -ne 2 ] || (cd "$run" && timeout 600 "$build/tests/prepare_lin" part.lin "$size" >prepare.out 2>&1)
  fi
  rc=0
  (cd "$run" && timeout 900 "$build/bin/pellum" -q -l part.lin "${sizes[@]}" >pellum.out 2>&1) || rc=$?
  lost="$(not_meshed "$run/velt.msg")"
  area=-
  [ ! -s "$run/velt.dat" ] || area="$(mesh_area "$run/velt.dat")"
  [ -n "${KEEP_RUNS:-}" ] || rm -rf "$run"
  echo "$dir $div$kind $tag $rc $lost $area"
  exit 0
fi

# Options before or after the two builds.
BUILDS=()
while [ $# -gt 0 ]; do
  OPTIND=1
  while getopts "j:k:o:r:" opt; do
    case $opt in
      r) REFCACHE="$OPTARG" ;;
      j) JOBS="$OPTARG" ;;
      k) KEEP="$OPTARG" ;;
      o) ONLY="$OPTARG" ;;
      *) exit 2 ;;
    esac
  done
  shift $((OPTIND - 1))
  [ $# -eq 0 ] || { BUILDS+=("$1"); shift; }
done
set -- "${BUILDS[@]}"
if [ $# -ne 2 ]; then
  echo "usage: $0 [-j jobs] [-k folder] [-o \"file ...\"] [-r file] <build> <reference build>" >&2
  exit 2
fi
NEW="$(cd "$1" && pwd)" OLD="$(cd "$2" && pwd)"
for b in "$NEW" "$OLD"; do
  for tool in bin/VELQUOR bin/pellum bin/drevanto_headless tests/prepare_lin; do
    if [ ! -x "$b/$tool" ]; then
      echo "$b/$tool is not built: bash scripts/build.sh --target VELQUOR pellum drevanto_headless prepare_lin" >&2
      exit 2
    fi
  done
done
for tool in realcad_check iges_fixture_gen sample_iges; do
  if [ ! -x "$NEW/tests/$tool" ]; then
    echo "$NEW/tests/$tool is not built: bash scripts/build.sh --target $tool" >&2
    exit 2
  fi
done
if [ -n "$KEEP" ]; then
  WORK="$KEEP"
  mkdir -p "$WORK"
  export KEEP_RUNS=1
else
  WORK="$(mktemp -d "${TMPDIR:-/tmp}/mesh-sweep.XXXXXX")"
  trap 'rm -rf "$WORK"' EXIT
  export KEEP_RUNS=""
fi

# The inputs, each in a folder of its own with its diagonal.
INPUTS="$WORK/inputs"
rm -rf "$INPUTS"
mkdir -p "$INPUTS/gen"
wanted() { [ -z "$ONLY" ] || [[ " $ONLY " == *" $1 "* ]]; }
add() {  # <name> <file>
  local name="$1"
  wanted "$name" || return 0
  mkdir -p "$INPUTS/$name"
  cp "$2" "$INPUTS/$name/part.igs"
  if ! "$NEW/tests/realcad_check" "$INPUTS/$name/part.igs" 2>/dev/null | tail -1 >"$INPUTS/$name/diagonal" ||
     [ ! -s "$INPUTS/$name/diagonal" ]; then
    echo "$name: left out, Open CASCADE cannot read it" >&2
    rm -rf "${INPUTS:?}/$name"
  fi
}
shopt -s nullglob nocaseglob
for f in "$REALCAD"/*.igs "$REALCAD"/*.iges; do add "real-$(basename "${f%.*}")" "$f"; done
for f in "$ROOT"/examples/*.igs; do add "example-$(basename "${f%.*}")" "$f"; done
"$NEW/tests/iges_fixture_gen" "$INPUTS/gen" >/dev/null 2>&1
for f in "$INPUTS"/gen/*.igs; do add "occpart-$(basename "${f%.*}")" "$f"; done
for f in "$OCC_DATA"/occ/*.brep; do
  for way in faces brep; do
    wanted "sample-$(basename "${f%.*}")-$way" || continue
    if "$NEW/tests/sample_iges" "$f" "$INPUTS/gen/sample.igs" "$way" >/dev/null 2>&1; then
      add "sample-$(basename "${f%.*}")-$way" "$INPUTS/gen/sample.igs"
    else
      echo "sample-$(basename "${f%.*}")-$way: left out, not written as IGES" >&2
    fi
  done
done
for f in "$OCC_DATA"/iges/*.igs "$OCC_DATA"/iges/*.iges; do add "sample-$(basename "${f%.*}")" "$f"; done
rm -rf "$INPUTS/gen"
if [ -z "$(ls -A "$INPUTS")" ]; then
  echo "no file to sweep: -o names files as the sweep does (real-<stem>, example-<stem>, occpart-<stem>, sample-<stem>)" >&2
  exit 2
fi

# Every run of both builds, in parallel.
RESULTS="$WORK/results"
[ -z "$REFCACHE" ] || touch "$REFCACHE"
for dir in "$INPUTS"/*/; do
  name="$(basename "$dir")"
  for run in "50 u" "50 v" "200 u" "200 v" "auto -"; do
    key="${run/ /}"
    key="${key%-}"
    echo "$NEW ${dir%/} $run new"
    if [ -z "$REFCACHE" ] || ! grep -q "^$name $key old " "$REFCACHE"; then
      echo "$OLD ${dir%/} $run old"
    fi
  done
done | xargs -r -P "$JOBS" -L 1 bash "${BASH_SOURCE[0]}" --run | sed "s|$INPUTS/||" | sort >"$RESULTS"
if [ -n "$REFCACHE" ]; then
  grep " old " "$RESULTS" >>"$REFCACHE"
  for dir in "$INPUTS"/*/; do grep "^$(basename "$dir") " "$REFCACHE"; done >>"$RESULTS"
  sort -u -o "$RESULTS" "$RESULTS"
fi

# The comparison, run by run.
awk '
  { key = $1 " " $2; if (!(key in seen)) keys[++n] = key; seen[key] = 1
    if ($3 == "new") { nrc[key] = $4; nlost[key] = $5; narea[key] = $6 } else { orc[key] = $4; olost[key] = $5; oarea[key] = $6 } }
  END {
    worse = better = whole_new = whole_old = 0
    printf "%-44s %-6s %22s %22s  %s\n", "file", "run", "reference: exit lost area", "build: exit lost area", "change"
    for (i = 1; i <= n; ++i) {
      k = keys[i]; split(k, f, " ")
      mark = ""
      if (orc[k] == "0" && nrc[k] != "0") { mark = "WORSE"; ++worse }
      else if (orc[k] != "0" && nrc[k] == "0") { mark = "BETTER"; ++better }
      else if (nrc[k] == "3" && orc[k] == "3" && nlost[k] + 0 > olost[k] + 0) { mark = "more lost"; }
      else if (nrc[k] == "3" && orc[k] == "3" && nlost[k] + 0 < olost[k] + 0) { mark = "fewer lost"; }
      else if (narea[k] != oarea[k]) { mark = "area changed" }
      if (orc[k] == "0") ++whole_old
      if (nrc[k] == "0") ++whole_new
      printf "%-44s %-6s %6s %5s %12s   %6s %5s %12s  %s\n", f[1], f[2], orc[k], olost[k], oarea[k], nrc[k], nlost[k], narea[k], mark
    }
    printf "%d runs: %d whole in the reference, %d whole in the build; %d got worse, %d better\n", n, whole_old, whole_new, worse, better
    exit worse > 0
  }' "$RESULTS"
