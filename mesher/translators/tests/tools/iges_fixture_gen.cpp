// Writes the Open CASCADE IGES fixtures of the translator tests into a folder.
#include "IgesFixtureGen.h"
#include "SheetParts.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: iges_fixture_gen <folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  // Also creates missing parent folders and accepts a folder that already exists.
  std::filesystem::create_directories(dir);
  // The curves are written once, outside the loop, because the writing mode applies to the sheet
  // parts only.
  igesfixtures::writeBSplineCurve(dir / "bspline126.igs");
  igesfixtures::writeMixedCurves(dir / "mixed.igs");
  const struct {
    sheetparts::Writing mode;
    // The prefix keeps the modes from overwriting each other's files: the dome becomes dome.igs,
    // faces_dome.igs and brep_dome.igs.
    const char* prefix;
  } modes[] = {{sheetparts::Writing::NurbsFaces, ""},
               {sheetparts::Writing::Faces, "faces_"},
               {sheetparts::Writing::Brep, "brep_"}};
  for (const auto& m : modes) {
    // Must come before the writers, which read the mode when they are called. The areas some of
    // them return are not used here.
    sheetparts::setWriting(m.mode);
    const std::string p = m.prefix;
    sheetparts::writePlateWithHole(dir / (p + "plate.igs"));
    sheetparts::writeCylinderCup(dir / (p + "cylcup.igs"));
    sheetparts::writeDome(dir / (p + "dome.igs"));
    sheetparts::writeFlatBottomCup(dir / (p + "flatcup.igs"));
    sheetparts::writeConicalCup(dir / (p + "conecup.igs"));
    sheetparts::writeFlangedDome(dir / (p + "flangeddome.igs"));
    sheetparts::writeUChannel(dir / (p + "uchannel.igs"));
    sheetparts::writeHatSection(dir / (p + "hat.igs"));
    sheetparts::writeFreeformPanel(dir / (p + "panel.igs"));
  }
  // The loop ends in B-rep mode, so this puts the default back.
  sheetparts::setWriting(sheetparts::Writing::NurbsFaces);
  return 0;
}
