#!/usr/bin/env bash
# The main job on the bundled example parts, as a user does it in the desktop
# program: the document (run headless by drevanto_headless) opens the part,
# meshes it, sets a material and a blank holder, writes the deck, solves it,
# loads the results and exports the blank and the results beside the part.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BIN="$BUILD_DIR/bin"
WORK="${WORK_DIR:-$BUILD_DIR/example-run}"
rm -rf "$WORK"
mkdir -p "$WORK"
if [ ! -x "$BIN/drevanto_headless" ]; then
  echo "drevanto_headless is not built (it needs the desktop side); build it first"
  exit 1
fi
status=0
# Each part in a folder of its own: a project's files share the part's name.
for part in square_cup.igs round_cup.igs square_cup.zvi; do
  dir="$WORK/${part%.*}-${part##*.}"
  mkdir -p "$dir"
  cp "$ROOT/examples/$part" "$dir/"
  echo "== $part"
  if ! (cd "$dir" && "$BIN/drevanto_headless" "$part" 2>&1 | grep -v '^QStandardPaths'); then
    echo "$part: the main job failed"
    status=1
  fi
  if [ -s "$dir/${part%.*}.sum" ]; then
    grep -E 'part surface area|blank  size|total energy|Estimated Punch Force' "$dir/${part%.*}.sum" | sed 's/^ */  /'
  fi
done
exit "$status"
