#!/usr/bin/env bash
# Develops the example cups at the element sizes a user gives (the automatic
# sizes, 0.4, 0.5, 0.6, 0.7, 0.8, 1.0, 1.5, 2.0 and 3.0 mm) and the example
# deck, as the user does: drevanto_headless opens the part, meshes it, solves it
# and exports the results. One part developed at every size is one part: each
# run must end with exit 0, every element's thickness within a fifth and twice
# the sheet's, and the blanks of one part within 0.3 % of each other.
# SWEEP_SIZES="3.0 auto" sweeps other sizes.
#
#   scripts/size-sweep.sh [-j jobs] [-k folder] <build> [reference build]
#
# A build is a folder holding bin/drevanto_headless and the programs it starts.
# Prints one line a run: the exit status, the blank (mm²), the thinnest and the
# thickest element (mm) and how many elements lie outside the bounds, for the
# build and, when given, the reference beside it; then one line a part with its
# blanks' spread. Only the build is judged: exit 1 when a run of it fails a
# check, 2 on a wrong command line. -k keeps the runs' folders in that folder.
# Each run has a program folder, registry and settings of its own, so that no
# build's settings files and no user's registry are read or changed.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS=2
KEEP=""
SIZES="${SWEEP_SIZES:-auto 0.4 0.5 0.6 0.7 0.8 1.0 1.5 2.0 3.0}"

# One run: <build> <run folder> <part file> <size or auto>; leaves rc, out and
# the run's files in the run folder.
if [ "${1:-}" = "--run" ]; then
  build="$2" run="$3" part="$4" size="$5"
  bin="$run/bin"
  mkdir -p "$bin" "$run/settings/registry"
  for f in "$build"/bin/*; do
    if [ -f "$f" ] && [ ! -x "$f" ]; then cp "$f" "$bin/"; else ln -s "$f" "$bin/"; fi
  done
  # A copy, not a link: the program finds its folder by its own path.
  rm -f "$bin/drevanto_headless"
  cp "$build/bin/drevanto_headless" "$bin/"
  args=("$(basename "$part")")
  [ "$size" = auto ] || [ "$size" = deck ] || args+=("$size")
  rc=0
  (cd "$run" && XDG_CONFIG_HOME="$run/settings" QZV_REGISTRY_DIR="$run/settings/registry" QT_QPA_PLATFORM=offscreen \
     timeout "${SWEEP_TIMEOUT:-1800}" "$bin/drevanto_headless" "${args[@]}" >out 2>&1) || rc=$?
  echo "$rc" >"$run/rc"
  rm -rf "$bin" "$run/settings"
  exit 0
fi

while getopts "j:k:" opt; do
  case "$opt" in
    j) JOBS="$OPTARG" ;;
    k) KEEP="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -x "$1/bin/drevanto_headless" ] || { [ $# -eq 2 ] && [ ! -x "$2/bin/drevanto_headless" ]; }; then
  echo "usage: $0 [-j jobs] [-k folder] <build> [reference build]   (each with bin/drevanto_headless)" >&2
  exit 2
fi
builds=("$(cd "$1" && pwd)")
[ $# -eq 1 ] || builds+=("$(cd "$2" && pwd)")
if [ -n "$KEEP" ]; then
  WORK="$(mkdir -p "$KEEP" && cd "$KEEP" && pwd)"
else
  WORK="$(mktemp -d "${TMPDIR:-/tmp}/size-sweep.XXXXXX")"
  trap 'rm -rf "$WORK"' EXIT
fi

# The runs: build index, part, size.
runs=()
for b in "${!builds[@]}"; do
  for part in square_cup.igs round_cup.igs; do
    for size in $SIZES; do runs+=("$b ${part%.igs} $part $size"); done
  done
  runs+=("$b square_cup-deck square_cup.zvi deck")
done
for r in "${runs[@]}"; do
  read -r b name part size <<<"$r"
  dir="$WORK/$b/$name-$size"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$ROOT/examples/$part" "$dir/"
  printf '%s\0' "${builds[$b]}" "$dir" "$dir/$part" "$size"
done | xargs -0 -n 4 -P "$JOBS" bash "${BASH_SOURCE[0]}" --run

# Thickness of a run's elements against the sheet (the deck's first material,
# column 12 of its properties, in the deck's unit; millimetres on the line):
# "thinnest thickest outside".
thickness() {
  local dir="$1" deck result
  deck="$(ls "$dir"/*.zvi 2>/dev/null | head -1)"
  result="${deck%.zvi}.zvo"
  [ -f "$deck" ] && [ -f "$result" ] || { echo "- - -"; return; }
  awk -v deckfile="$deck" '
    BEGIN {
      while ((getline line < deckfile) > 0) {
        if (line ~ /^block V /) { getline line < deckfile; getline line < deckfile; split(line, f, " "); sheet = f[6] + 0; break }
      }
      lo = 1e300; hi = -1e300
    }
    /^\*+elem thickness/ { on = 1; next }
    /^\*/ { on = 0 }
    on && NF > 2 {
      t = $2 + 0; if (t < lo) lo = t; if (t > hi) hi = t
      if (t < sheet / 5 || t > 2 * sheet) bad[$1] = 1
    }
    END {
      n = 0; for (e in bad) ++n
      if (hi < lo || sheet <= 0) { print "- - -"; exit }
      printf "%.3f %.3f %d\n", lo * 25.4, hi * 25.4, n
    }' "$result"
}
blank() { sed -n 's/^blank size: .* area \([0-9.]*\) mm2.*/\1/p' "$1/out" | tail -1; }

status=0
printf '%-16s %-5s | %s\n' "part" "size" "exit  blank mm²  thinnest thickest outside (mm)$([ ${#builds[@]} -eq 2 ] && echo " | reference")"
for part in square_cup round_cup square_cup-deck; do
  sizes="$SIZES"
  [ "$part" != square_cup-deck ] || sizes=deck
  blanks=()
  for size in $sizes; do
    line=""
    for b in "${!builds[@]}"; do
      dir="$WORK/$b/$part-$size"
      rc="$(cat "$dir/rc" 2>/dev/null || echo -)"
      area="$(blank "$dir")"
      read -r lo hi out <<<"$(thickness "$dir")"
      line+="$(printf '%4s %10s %9s %8s %7s' "$rc" "${area:--}" "$lo" "$hi" "$out")"
      if [ "$b" -eq 0 ]; then
        verdict=""
        if [ "$rc" != 0 ]; then
          verdict="FAILED (exit $rc: $(grep -m1 -E 'failed|refused|Fehler' "$dir/out" | cut -c1-100))"
        elif [ "$out" != 0 ]; then
          verdict="FAILED ($out elements outside a fifth to twice the sheet)"
        else
          blanks+=("$area")
        fi
        [ -z "$verdict" ] || status=1
        line+=" |"
      fi
    done
    printf '%-16s %-5s | %s %s\n' "$part" "$size" "$line" "${verdict:-}"
  done
  if [ ${#blanks[@]} -gt 1 ]; then
    spread="$(printf '%s\n' "${blanks[@]}" | awk 'NR == 1 { lo = hi = $1 } { if ($1 < lo) lo = $1; if ($1 > hi) hi = $1 }
      END { printf "%.3f", 100 * (hi - lo) / hi }')"
    judged="within 0.3 %"
    if awk -v s="$spread" 'BEGIN { exit !(s > 0.3) }'; then judged="FAILED (more than 0.3 %)"; status=1; fi
    echo "$part: blanks ${#blanks[@]} sizes, spread $spread % ($judged)"
  fi
done
exit "$status"
