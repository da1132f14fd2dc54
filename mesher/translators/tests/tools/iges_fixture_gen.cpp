// Writes the Open CASCADE IGES fixtures of the translator tests into a folder.
#include "IgesFixtureGen.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: iges_fixture_gen <folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  igesfixtures::writeBSplineCurve(dir / "bspline126.igs");
  igesfixtures::writeMixedCurves(dir / "mixed.igs");
  return 0;
}
