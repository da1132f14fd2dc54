#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs all tests.
#   scripts/test.sh            all tests (what CI runs)
#   scripts/test.sh --quick    skip the tests labelled slow
# Further arguments go to ctest (for instance -R Mesher).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh"

CTEST_ARGS=(--test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j "$(nproc)")
if [ "${1:-}" = "--quick" ]; then
  shift
  CTEST_ARGS+=(-LE slow)
fi

# Widget tests draw off screen; OpenGL tests need an X display, which Xvfb gives.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest "${CTEST_ARGS[@]}" "$@"
fi
exec ctest "${CTEST_ARGS[@]}" "$@"
