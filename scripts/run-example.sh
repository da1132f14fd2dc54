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
cp -r "$ROOT/examples/." "$WORK/"
echo "example files copied to $WORK"
ran=0
# Stages are added here as their programs land.
if [ "$ran" -eq 0 ]; then
  echo "no pipeline stage is built yet"
fi
