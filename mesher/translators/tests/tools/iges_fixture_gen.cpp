// Writes the Open CASCADE IGES fixtures of the translator tests into a folder.
#include "IgesFixtureGen.h"
#include "SheetParts.h"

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
  sheetparts::writePlateWithHole(dir / "plate.igs");
  sheetparts::writeCylinderCup(dir / "cylcup.igs");
  sheetparts::writeDome(dir / "dome.igs");
  return 0;
}
