#!/usr/bin/env bash
# The main job on the bundled example part: runs every stage of the pipeline
# that exists, in order, and prints what each stage produced.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BIN="$BUILD_DIR/bin"
WORK="${WORK_DIR:-$BUILD_DIR/example-run}"
rm -rf "$WORK"
mkdir -p "$WORK"
cp "$ROOT"/examples/square_cup.igs "$ROOT"/examples/square_cup.zvi "$WORK/"
echo "example files copied to $WORK"
ran=0
# Stages are added here as their programs land.

# Geometry: the IGES part becomes LIN geometry beside it.
PART="$WORK/square_cup.igs"
LIN="$WORK/square_cup.lin"
if [ -x "$BIN/VELQUOR" ]; then
  ran=1
  echo "== VELQUOR -i square_cup.igs"
  if (cd "$WORK" && "$BIN/VELQUOR" -i "$PART" > velquor.log 2>&1); then
    grep -v '%' "$WORK/velquor.log" || true
    echo "surfaces: $(grep -c '^SURF' "$LIN")"
  else
    echo "VELQUOR failed:"
    cat "$WORK/velquor.log"
  fi
fi

# Preparation: as the desktop program's open command does, the LIN geometry is
# read, its trim loops lose their crossings, closed surfaces are cut in two, and
# the file is written back for the mesher.
PREP="$BUILD_DIR/tests/prepare_lin"
if [ -x "$PREP" ] && [ -s "$LIN" ]; then
  ran=1
  echo "== prepare_lin square_cup.lin (surface boundaries, mode 4)"
  if "$PREP" "$LIN" > "$WORK/prepare.log" 2>&1; then
    cat "$WORK/prepare.log"
  else
    status=$?
    echo "preparation ended with exit status $status:"
    cat "$WORK/prepare.log"
  fi
fi

# Mesh: the mesher meshes the LIN geometry (only when there is one).
if [ -x "$BIN/pellum" ] && [ -s "$LIN" ]; then
  ran=1
  echo "== pellum -q -l square_cup.lin -u 5"
  set +e
  (cd "$WORK" && "$BIN/pellum" -q -l square_cup.lin -u 5 > pellum.log 2>&1)
  status=$?
  set -e
  elements="$(grep -m1 'NUMBER OF ELEMENTS:' "$WORK/pellum.log" 2>/dev/null | awk '{print $NF}')"
  if [ "$status" -eq 0 ] && [ -s "$WORK/velt.dat" ]; then
    echo "elements: ${elements:-unknown}"
  elif [ "$status" -eq 3 ] && [ -s "$WORK/velt.dat" ]; then
    echo "elements: ${elements:-unknown} (mesh incomplete, exit status 3)"
    grep -m1 'SURFACES NOT MESHED' "$WORK/pellum.log" || true
  else
    echo "pellum failed (exit status $status):"
    if [ -s "$WORK/velt.dat" ]; then echo "  incomplete mesh: ${elements:-unknown} elements"; fi
    echo "  surfaces not meshed: $(grep -c 'NOT MESHED' "$WORK/velt.msg" 2>/dev/null || true)"
    grep -E 'NO ELEMENTS|ERROR' "$WORK/velt.msg" 2>/dev/null | sort -u | head -5 || true
  fi
fi
# Solve: the forming solver develops the blank of the square cup's deck.
DECK="$WORK/square_cup.zvi"
if [ -x "$BIN/kolvex" ] && [ -s "$DECK" ]; then
  ran=1
  echo "== kolvex -pzvi square_cup.zvi"
  set +e
  (cd "$WORK" && "$BIN/kolvex" -pzvi "$DECK" -sd "$WORK/" > kolvex.log 2>&1)
  set -e
  SUM="$WORK/square_cup.sum"
  if [ -s "$SUM" ] && ! grep -q 'merror=' "$SUM"; then
    grep -E 'part surface area|blank  size|total energy|Estimated Punch Force' "$SUM" | sed 's/^ */  /'
    echo "result files: $WORK/square_cup.zvo, $SUM, $WORK/square_cup.jad"
  else
    echo "kolvex failed; see $SUM:"
    grep -E 'merror=|ERROR|Error' "$SUM" 2>/dev/null | head -5 || true
  fi
fi
if [ "$ran" -eq 0 ]; then
  echo "no pipeline stage is built yet"
fi
