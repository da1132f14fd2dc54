// Writes a shape of Open CASCADE's own format (.brep) as an IGES file, in one of
// the ways the translator tests write their parts, for the mesh sweep over
// Open CASCADE's sample models (scripts/mesh-sweep.sh).
//   sample_iges <in.brep> <out.igs> nurbs|faces|brep
#include "SheetParts.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: sample_iges <in.brep> <out.igs> nurbs|faces|brep\n");
    return 2;
  }
  sheetparts::Writing mode;
  if (std::strcmp(argv[3], "nurbs") == 0) mode = sheetparts::Writing::NurbsFaces;
  else if (std::strcmp(argv[3], "faces") == 0) mode = sheetparts::Writing::Faces;
  else if (std::strcmp(argv[3], "brep") == 0) mode = sheetparts::Writing::Brep;
  else {
    std::fprintf(stderr, "sample_iges: unknown way of writing \"%s\"\n", argv[3]);
    return 2;
  }
  TopoDS_Shape shape;
  BRep_Builder builder;
  if (!BRepTools::Read(shape, argv[1], builder) || shape.IsNull()) {
    std::fprintf(stderr, "sample_iges: cannot read %s\n", argv[1]);
    return 1;
  }
  sheetparts::setWriting(mode);
  try {
    sheetparts::writeShape(shape, argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sample_iges: %s\n", e.what());
    return 1;
  }
  return 0;
}
