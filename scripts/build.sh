#!/usr/bin/env bash
# Configures and builds everything into $BUILD_DIR (default: build/).
# Extra arguments go to cmake --build (for instance --target kolvex). Then the
# in-process servers of the program folder are registered for the current user.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BUILD_TYPE="${BUILD_TYPE:-Release}"
# Let ccache reuse objects between clones of the project on one machine.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${CMAKE_ARGS:-}
fi
cmake --build "$BUILD_DIR" "$@"

# The install's registration of the in-process servers: the chart control and the
# material-database editor are registered for the current user as their own
# DllRegisterServer writes it, so that the program creates them by class id.
# The program registers a missing server itself too; a failure here is reported.
BIN="$BUILD_DIR/bin"
if [ -x "$BIN/qzvregsvr" ]; then
  servers=()
  for lib in libQZVGraph.so libQuorsel.so; do
    if [ -f "$BIN/$lib" ]; then servers+=("$BIN/$lib"); fi
  done
  if [ ${#servers[@]} -gt 0 ] && ! "$BIN/qzvregsvr" "${servers[@]}" >/dev/null; then
    echo "warning: the in-process servers could not be registered (see above);" \
         "the program registers them when it first needs them" >&2
  fi
fi
