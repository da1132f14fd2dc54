#!/usr/bin/env bash
# The main job on the bundled example parts, as a user does it in the desktop
# program: the document (run headless by drevanto_headless, headless/) opens
# the part, meshes it at its automatic element size as the mesh panel does,
# turns it into its draw direction, takes the starter database's DC04 and a
# blank holder, writes the deck, solves it,
# loads the results and exports the blank and the results beside the part;
# the CAD add-on parvis builds each blank as a sheet-metal plate (STEP); then
# drevanto opens the solved deck, shows the part with its blank ("Teil und
# Platine") and saves a picture of its window.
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
  # drevanto_headless: 0 all well, 1 a step failed, 3 finished with geometry lost.
  rc=0
  (cd "$dir" && "$BIN/drevanto_headless" "$part" 2>&1 | grep -v '^QStandardPaths') || rc=$?
  if [ "$rc" -eq 3 ]; then
    echo "$part: the main job finished, but the part lost geometry (the lines \"lost:\")"
    status=1
  elif [ "$rc" -ne 0 ]; then
    echo "$part: the main job failed"
    status=1
  fi
  # The reports with their picture (drawn off screen by the headless view).
  for report in "${part%.*}_report.html" "${part%.*}_report.jpg" "${part%.*}_report.pdf"; do
    if [ ! -s "$dir/$report" ]; then
      echo "$part: the report file $report is missing"
      status=1
    fi
  done
  if [ -s "$dir/${part%.*}.sum" ]; then
    # The final step's figures (with the step-file option the summary holds every step's).
    { grep -E 'part surface area|blank  size|total energy' "$dir/${part%.*}.sum" | tail -n 3
      grep -E 'Estimated Punch Force' "$dir/${part%.*}.sum" || true; } | sed 's/^ */  /'
  fi
  # The CAD add-on builds the blank as a sheet-metal plate; the CAD layer's
  # session file names the part document whose folder holds the blank.
  stem="${part%.*}"
  if [ -s "$dir/${stem}_blank.igs" ]; then
    printf 'ActiveDocument=%s/%s.par\nVariable=0.0008\n' "$dir" "$stem" > "$dir/cad-session.txt"
    if (cd "$dir" && PARVIS_CAD_SESSION="$dir/cad-session.txt" "$BIN/parvis") && [ -s "$dir/${stem}_sheet.stp" ]; then
      echo "  sheet-metal blank (STEP) $dir/${stem}_sheet.stp"
    else
      echo "$part: parvis built no sheet-metal blank"
      status=1
    fi
  fi
done

# The desktop program opens the solved deck under a virtual display, shows the
# part with its developed blank (menu command 32843 "Teil und Platine", as the
# user chooses it) and saves its window as a picture.
echo "== drevanto on square_cup.zvi"
deck_dir="$WORK/square_cup-zvi"
shot="$deck_dir/square_cup-drevanto.png"
if [ ! -x "$BIN/drevanto" ]; then
  echo "drevanto is not built: no screenshot"
  status=1
elif [ ! -s "$deck_dir/square_cup.zvo" ]; then
  echo "square_cup.zvi has no results: no screenshot"
  status=1
elif ! command -v xvfb-run >/dev/null 2>&1 || ! timeout 60 xvfb-run -a true >/dev/null 2>&1; then
  echo "no virtual display could be made (xvfb-run missing or Xvfb failed): no screenshot taken"
else
  rm -f "$shot"
  if (cd "$deck_dir" && QT_QPA_PLATFORM=xcb DREVANTO_SCRIPTED_UI=1 DREVANTO_SCREENSHOT="$shot" \
        DREVANTO_SCREENSHOT_COMMAND=32843 \
        timeout 180 xvfb-run -a "$BIN/drevanto" square_cup.zvi 2>&1 | { grep -v '^QStandardPaths' || true; }) &&
     [ -s "$shot" ]; then
    echo "screenshot: $shot"
  else
    echo "drevanto did not save the screenshot $shot"
    status=1
  fi
fi
exit "$status"
