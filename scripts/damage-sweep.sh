#!/usr/bin/env bash
# Damages every sample file and every real CAD file at hand and runs each damaged
# copy through the programs of two builds, to find an input that a mend for
# another made go wrong; and runs every undamaged file and every copy that means
# what the file means through both, to find a sound input whose result changed.
# The companion of scripts/mesh-sweep.sh.
#
#   scripts/damage-sweep.sh [-j jobs] [-k folder] [-n copies] [-o "file ..."] [-r file]
#                           [-s slice] [-t seconds] [-w list] <build> [<reference build>]
#   (the options may also follow the builds)
#
# The files: the sample LIN, IGES, VDA-FS, deck and NASTRAN files of the source
# tree (examples/, the fuzz corpora, the tests' data folders, among them the
# sweep's own decks in testsupport/damage/tests/data), the IGES files of
# /work/shared/realcad (REALCAD_DIR) and the STEP files of Open CASCADE's data
# (OCC_DATA_DIR); one file of the same content once, none over 1 MB.
#
# The damage (testsupport/damage/, one file a format): each kind of record of a
# file (IGES: S, G and T lines, an entity's directory entry, its parameter data,
# by entity type; LIN: the header, PART, LINE and SURF records, a surface's
# counts, B-spline header, knots, weights, control points and ranges, boundary
# lines and their points, (u,v) curves and theirs; VDA-FS: each statement by its
# keyword; STEP: the header and each instance by its entity; a deck: its title,
# separators, block titles and each block's data; NASTRAN: each card by its
# name, comments) at its first record dropped, doubled (runs of one, two and
# three records), swapped with its neighbour, overwritten with asterisks, and
# the file cut in the middle of it; a number nudged by a millionth; each kind of
# field made NaN, infinite, overlong and of the other sign; knots exchanged with
# control points, all of them or in part (IGES 126 and 128, LIN, VDA-FS SURF
# and CURVE); an IGES entity made the null entity; a boundary loop opened by
# 0.1, 1 and 5 % of its own length (LIN, IGES); one element's nodes in the
# other order (deck, NASTRAN).
# Harmless copies mean what the file means: other line ends, header variants,
# other number forms or layout, a comment in every place the format allows one
# (LIN: a line of text or "$$" before each kind of record the reader looks for;
# VDA-FS, NASTRAN: before each kind of statement or card; STEP: in the header,
# inside an instance, before and after the data; a deck: after a separator's
# asterisks, a counted comment line of blocks XV and XVII; IGES has none), the
# file name in upper and mixed case, the part scaled by 1e-3 and 1e3 (LIN,
# NASTRAN) or written in metres, micrometres and inches (IGES, STEP), a 3-D
# boundary line cut to its corners where its (u,v) curve is kept (LIN), the
# project folder moved after a first run (drevanto_headless), and on a flat or
# developable deck or mesh every element's nodes in the other order and the
# part turned about x by 120, 150 and 180 degrees. Option copies switch on each
# option of a deck's control line that needs no further input: those that add
# output only are harmless, the others change the blank by design and are
# judged by running where the deck runs, their part's area the deck's and their
# blank within a tenth of its; so is a slit cut half way in from the edge of a
# curved deck (its lips may come to lie on each other in the blank: a pinch is
# noted, lips passing each other by rows refused). Each format's module lists its copies.
#
# The programs, each copy in a folder of its own: pellum -l (LIN), VELQUOR and
# pellum -i (IGES), VELQUOR -d and pellum -d (VDA-FS), kolvex (deck) and
# drevanto_headless through scripts/headless-mesh.sh with the solver (every
# kind, NASTRAN alone; kolvex takes a deck by a name in lower case only, so the
# copies under another name go to drevanto_headless); pellum at the sizes
# drevanto_headless chose for the undamaged file (else a fiftieth of its
# diagonal; a scaled copy at its scaled sizes). A run has a time limit: -t
# seconds (120 unless given) or ten times the undamaged file's run, at most 1200.
#
# One line a copy and program: the file, the copy's name, each build's exit
# status (sigN: a signal, hang: the time limit), losses/notes named, mesh area
# (VELQUOR: the surfaces written) and blank area, and the flags:
#   SILENT       exit 0 and no loss named, but the mesh or the blank differs from
#                the undamaged file's (as the copy scales it) by more than 0.5 %
#                (VELQUOR: another count of surfaces; an option copy: its blank
#                by more than a tenth), or mesh nodes lie off the undamaged file's mesh;
#                counted also where the reference's run has it too (a wrong result
#                both builds give is still wrong), and listed at the end
#   REFUSED      a harmless or option copy refused where the undamaged file was not
#   CALLED-LOSS  a harmless or option copy with more losses named than the undamaged file
#   HANG         the time limit hit;  CRASH  a signal;  CHANGED  the run wrote
#                over the copy where it left the undamaged file as it was
#   WORSE        a flag the reference's run of the copy does not have, or the
#                reference read the copy as it read the undamaged file and this
#                build reads it otherwise and ends it worse, or both read a
#                damaged copy whole and the build farther from the file, or the
#                reference named the damage of a copy (a loss, or a note the
#                undamaged file did not get) and the build says nothing ("better":
#                the reference had a flag, the build has none);
#                on the undamaged file's line: it ends worse than in the reference
#   DIFFERS      an undamaged file, harmless or option copy whose result (exit,
#                losses and notes named, mesh and blank area) is not the
#                reference's, better or worse, beyond a millionth: each is listed
#                at the end with both results and what each build said, to be
#                read before the change lands (a copy that both builds read as
#                their own undamaged file, or departs from it alike in both, is
#                named on that file's line only)
#   NAMED        in place of WORSE, on a damaged copy: the build names a loss
#                where the reference read the copy as the undamaged file, and its
#                result is the reference's (a record or entry missing that the
#                result did not need); counted apart, not as worse
#   KNOWN        in place of WORSE and DIFFERS: the reference's result of that
#                file or copy is known wrong and the build gives the result
#                testsupport/damage/reference-wrong.txt (or -w list) names for
#                it, with a word of what it said of a refusal, loss or note, the
#                reason and the decision of docs/decisions.md it rests on (printed
#                at the end); not counted. An entry may name a copy of every file
#                ("*:copy") the build reads as its own undamaged file
#                ("as-undamaged"; "as-undamaged,said=word": or so with one note
#                more that says the word, a comment passed over), a refusal or a loss
#                that is right (the line then says KNOWN instead of REFUSED or
#                CALLED-LOSS too), and a whole result other than the file's that
#                is right, with its figures (instead of SILENT)
# Totals at the end: files, copies, runs, the flags by kind in each build.
# -r keeps the reference build's runs of the copies in a file (by the copy's
# content and name, program and sizes) and takes them from there the next time.
# -s runs only the copies a slice file names (lines "file copy", file from the
# source root); with one build the verdicts are those against the undamaged
# file's run, a flag an entry of the list explains KNOWN as against a reference
# (CI: testsupport/damage/ci-slice.txt). -o limits the files to those
# named. -n copies: every harmless and option copy and at most that many
# damaging ones of a file (50 unless given; 0: all), each damage in turn, the
# same copies on every run; a slow file fewer damaging ones: as many as its
# slowest undamaged run would fill 300 s with (its sound copies all run).
# Exit 1 when a run got worse, a result on sound input changed or a run is
# SILENT without an entry of the list (one build: when a run is flagged); 2 on a
# wrong command line, a fault in the list (an entry without its exit status, a
# word of a refusal's, loss's or note's message, or its decision), or when runs
# could not be made (a program missing: "not run:").
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The system's Python: it has numpy (scripts/install-deps.sh).
PYTHON="${DAMAGE_SWEEP_PYTHON:-/usr/bin/python3}"
[ -x "$PYTHON" ] || PYTHON=python3
ARGS=() BUILDS=()
while [ $# -gt 0 ]; do
  case "$1" in
    -j | -k | -n | -o | -r | -s | -t | -w) [ $# -ge 2 ] || { echo "$0: $1 needs a value" >&2; exit 2; }; ARGS+=("$1" "$2"); shift 2 ;;
    -*) echo "$0: unknown option $1" >&2; exit 2 ;;
    *) BUILDS+=("$1"); shift ;;
  esac
done
if [ ${#BUILDS[@]} -lt 1 ] || [ ${#BUILDS[@]} -gt 2 ]; then
  echo "usage: $0 [-j jobs] [-k folder] [-n copies] [-o \"file ...\"] [-r file] [-s slice] [-t seconds] [-w list] <build> [<reference build>]" >&2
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
