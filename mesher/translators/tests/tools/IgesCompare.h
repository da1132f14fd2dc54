// Compares the translator's LIN output of an IGES file with Open CASCADE's
// reading of the same file: surface count, surface points, boundaries and
// trimmed areas, face by face.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace igescompare {

struct FaceReport {
  int index = 0;               // 1-based, the SURF number
  double surfaceDev = 0;       // largest distance of a sample point from Open CASCADE's surface
  double boundaryOnEdges = 0;  // largest distance of a LIN boundary point from the face's edges
  double edgesOnBoundary = 0;  // largest distance of an edge sample from the LIN boundary lines
  double uvOnEdges = 0;        // largest distance of the surface's image of the (u, v) boundary lines,
                               // between their points too (where the mesher puts nodes), from the edges
  double area = 0, occtArea = 0;
  int normal = 0;              // 1 our normal agrees with the face's, -1 opposite, 0 not checked
};

struct Report {
  bool ok = false;
  std::string error;           // why the comparison could not be made
  int surfaces = 0, occtFaces = 0;
  double diagonal = 0;
  double surfaceTol = 0, chordTol = 0;
  std::vector<FaceReport> faces;
  std::vector<std::string> failures;
  double area = 0, occtArea = 0;
};

// Open CASCADE's reading of an IGES file: faces after TransferRoots/OneShape,
// their area, and the edges (faces 0 and edges 0 when it cannot read it).
struct OcctReading {
  int faces = 0, edges = 0;
  double area = 0;
};
OcctReading readWithOcct(const std::filesystem::path& iges);

// Translates iges (work files and the LIN file in workDir) and compares.
Report compare(const std::filesystem::path& iges, const std::filesystem::path& workDir);

std::string describe(const Report& r);

}  // namespace igescompare
