#!/usr/bin/env bash
# Damages every sample file and every real CAD file at hand and runs each damaged
# copy through the programs of two builds, to find an input that a mend for
# another made go wrong. The companion of scripts/mesh-sweep.sh.
#
#   scripts/damage-sweep.sh [-j jobs] [-k folder] [-n copies] [-o "file ..."] [-r file]
#                           [-s slice] [-t seconds] <build> [<reference build>]
#   (the options may also follow the builds)
#
# The files: the sample LIN, IGES, VDA-FS and deck files of the source tree
# (examples/, the fuzz corpora, the tests' data folders), the IGES files of
# /work/shared/realcad (REALCAD_DIR) and the STEP files of Open CASCADE's data
# (OCC_DATA_DIR); one file of the same content once, none over 1 MB.
#
# The damage (testsupport/damage/, one file a format): each kind of record of a
# file (IGES: S, G and T lines, an entity's directory entry, its parameter data,
# by entity type; LIN: the header, PART, LINE and SURF records, a surface's
# counts, B-spline header, knots, weights, control points and ranges, boundary
# lines and points; VDA-FS: each statement by its keyword; STEP: the header and
# each instance by its entity; a deck: its title, separators, block titles and
# each block's data) at its first record dropped, doubled (runs of one, two
# and three records), swapped with its neighbour, overwritten with asterisks,
# and the file cut in the middle of it; a number nudged by a millionth; knots
# exchanged with control points (IGES 126 and 128, LIN, VDA-FS SURF and CURVE);
# an IGES entity made the null entity. Harmless copies mean what the file means
# (the same file with other line ends, header variants, other number forms or
# layout): each format's module lists them; nothing may be lost on them.
#
# The programs, each copy in a folder of its own: pellum -l (LIN), VELQUOR and
# pellum -i (IGES), VELQUOR -d and pellum -d (VDA-FS), kolvex (deck) and
# drevanto_headless through scripts/headless-mesh.sh with the solver (every
# kind); pellum at the sizes drevanto_headless chose for the undamaged file
# (else a fiftieth of its diagonal). A run has a time limit: -t seconds (120
# unless given) or ten times the undamaged file's run, at most 1200.
#
# One line a copy and program: the file, the copy's name, each build's exit
# status (sigN: a signal, hang: the time limit), losses/notes named, mesh area
# (VELQUOR: the surfaces written) and blank area, and the flags:
#   SILENT       exit 0 and no loss named, but the mesh or the blank differs from
#                the undamaged file's by more than 0.5 % (VELQUOR: another count
#                of surfaces), or mesh nodes lie off the undamaged file's mesh
#   REFUSED      a harmless copy refused where the undamaged file was not
#   CALLED-LOSS  a harmless copy with more losses named than the undamaged file
#   HANG         the time limit hit;  CRASH  a signal;  CHANGED  the run wrote
#                over the copy where it left the undamaged file as it was
#   WORSE        a flag the reference's run of the copy does not have, or the
#                reference read the copy as it read the undamaged file and this
#                build reads it otherwise and ends it worse ("better": the
#                reference had a flag, the build has none); on the undamaged
#                file's line: it ends worse than in the reference (a copy the
#                build reads as that undamaged file is then not flagged again)
#   NAMED        in place of WORSE, on a damaged copy: the build names a loss
#                where the reference read the copy as the undamaged file, and its
#                result is the reference's (a record or entry missing that the
#                result did not need); counted apart, not as worse
#   KNOWN        in place of WORSE: the reference's result of that file or copy
#                is known wrong and the build ends it as
#                testsupport/damage/reference-wrong.txt says, with its reason
#                (printed at the end); not counted as worse
# Totals at the end: files, copies, runs, the flags by kind in each build.
# -r keeps the reference build's runs of the copies in a file (by the copy's
# content, program and sizes) and takes them from there the next time. -s runs
# only the copies a slice file names (lines "file copy", file from the source
# root); with one build the verdicts are those against the undamaged file's run
# (CI: testsupport/damage/ci-slice.txt). -o limits the files to those named.
# -n copies: at most that many copies of a file (50 unless given; 0: all):
# every harmless copy, then the damage in turn, the same copies on every run;
# a slow file fewer: as many as its slowest undamaged run would fill 300 s with.
# The whole sweep at 50: 74 files, about 18,400 runs of the two builds, half a
# second of a core each: about 20 to 25 minutes with -j 8 (-r's file, once
# filled, halves it); -n 10 takes a quarter of that.
# Exit 1 when a run got worse (one build: when a run is flagged); 2 on a wrong
# command line, or when runs could not be made (a program missing: "not run:").
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The system's Python: it has numpy (scripts/install-deps.sh).
PYTHON="${DAMAGE_SWEEP_PYTHON:-/usr/bin/python3}"
[ -x "$PYTHON" ] || PYTHON=python3
ARGS=() BUILDS=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j | -k | -n | -o | -r | -s | -t) [ $# -ge 2 ] || { echo "$0: $1 needs a value" >&2; exit 2; }; ARGS+=("$1" "$2"); shift 2 ;;
    -*) echo "$0: unknown option $1" >&2; exit 2 ;;
    *) BUILDS+=("$1"); shift ;;
  esac
done
if [ ${#BUILDS[@]} -lt 1 ] || [ ${#BUILDS[@]} -gt 2 ]; then
  echo "usage: $0 [-j jobs] [-k folder] [-n copies] [-o \"file ...\"] [-r file] [-s slice] [-t seconds] <build> [<reference build>]" >&2
  exit 2
fi
for b in "${BUILDS[@]}"; do
  for tool in VELQUOR pellum kolvex drevanto_headless; do
    if [ ! -x "$b/bin/$tool" ]; then
      echo "$b/bin/$tool is not built: bash scripts/build.sh --target VELQUOR pellum kolvex drevanto_headless" >&2
      exit 2
    fi
  done
done
export PYTHONDONTWRITEBYTECODE=1
exec "$PYTHON" "$ROOT/testsupport/damage/sweep.py" "${ARGS[@]}" "${BUILDS[@]}"
