#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Does nothing when all of them are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang-14 lld
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libqt6opengl6-dev libqt6openglwidgets6
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libxcb1-dev
  libocct-data-exchange-dev libocct-modeling-algorithms-dev
  libocct-modeling-data-dev libocct-foundation-dev
  libtbb-dev libtiff-dev libjpeg62-turbo-dev libpolyclipping-dev
  libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev libsuitesparse-dev
  fonts-dejavu-core
  libosmesa6-dev libtiff-tools libxml2-utils poppler-utils
  xvfb xauth x11-apps gmsh python3 python3-ezdxf python3-meshio python3-gmsh python3-numpy
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
