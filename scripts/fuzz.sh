#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan/UBSan and runs each one.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-60}"
shift || true
bash "$ROOT/scripts/install-deps.sh"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDREVANTO_FUZZ=ON
fi
cmake --build "$BUILD_DIR"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find "$BUILD_DIR/fuzz" -maxdepth 1 -type f -executable -printf '%f\n' 2>/dev/null | sort)
fi
status=0
for t in "${targets[@]}"; do
  corpus="$ROOT/fuzz/corpus/$t"
  # A variant target (name_alt_fuzz) without seeds of its own starts from name_fuzz's.
  [ -d "$corpus" ] || corpus="$ROOT/fuzz/corpus/${t/_alt_fuzz/_fuzz}"
  work="$BUILD_DIR/fuzz-work/$t"
  mkdir -p "$work"
  seeds=()
  [ -d "$corpus" ] && seeds+=("$corpus")
  echo "== $t ($SECONDS_EACH s)"
  if ! (cd "$work" && "$BUILD_DIR/fuzz/$t" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 "$work" "${seeds[@]}" >"$work/log.txt" 2>&1); then
    echo "FAILED: $t (see $work/log.txt)"; tail -40 "$work/log.txt"; status=1
  else
    tail -1 "$work/log.txt"
  fi
done
exit $status
