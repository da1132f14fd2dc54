// The LIN geometry store of one translation: parts, model lines, B-spline
// surfaces with their parameters and control points, and the surfaces'
// boundary lines; WRITE_LIN writes it as one LIN file. Single precision.
// Every table is one-based in its meaning; index 0 of the vectors is unused.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace translators {

// Capacities of the store; a translation checks each before it adds.
struct LinLimits {
  int parts = 1000;              // MAXPART
  int lines = 150000;            // model lines
  int points = 6000000;          // MAXLPT
  int surfaces = 10000;          // MAXSURF
  int controlPoints = 1000000;   // CPTAB
  int intParams = 50000;         // SPARI
  int realParams = 800000;       // SPARR
  int boundaryPoints = 6000000;  // BPT
  int boundaryLines = 20000;     // BEND
};

struct LinSurface {
  int part = 0;       // a part number other than 1 (or negative) keeps it out of the file
  int type = 1;       // 1 = B-spline surface
  int iparam = 0;     // first integer parameter in SPARI
  int rparam = 0;     // first real in SPARR
  int cpoint = 0;     // first control point in CPTAB
  int nbound = 1;     // boundary-line count
  int firstBound = 0; // first boundary line in BEND
  int reserved = 0;
  int paramFlag = 0;  // 1: the boundary lines include (u, v) curves
  int closure = 0;    // SURFCLOS: 0 open, 1 closed in v, 2 closed in u, 3 both
};

struct LinStore {
  LinLimits limits;
  std::vector<std::string> PNAME{""};   // part names, 8 characters
  int sequence = 0;                     // running sequence counter of the parts

  std::vector<int> LEND{0}, LPART{0};   // model lines: last point, part
  std::vector<std::array<float, 3>> LPT{{}};

  std::vector<LinSurface> SURFTAB{{}};
  std::vector<int> SPARI{0};
  std::vector<float> SPARR{0.0f};
  std::vector<std::array<float, 3>> CPTAB{{}};

  std::vector<int> BEND{0};             // boundary lines: last point in BPT
  std::vector<std::array<float, 3>> BPT{{}};

  int NPART() const { return static_cast<int>(PNAME.size()) - 1; }
  int NLINE() const { return static_cast<int>(LEND.size()) - 1; }
  int NLPT() const { return static_cast<int>(LPT.size()) - 1; }
  int NSURF() const { return static_cast<int>(SURFTAB.size()) - 1; }
  int NBLINE() const { return static_cast<int>(BEND.size()) - 1; }
  int NBPT() const { return static_cast<int>(BPT.size()) - 1; }
};

// Looks up or enters an 8-character part name. status on return: 1 found,
// -1 added, -2 table full (index unchanged). A negative status on entry asks
// for the look-up only; an empty table always takes the name.
void ADD_PART(LinStore& store, const std::string& name, int& index, int& status);

// What WRITE_LIN wrote.
struct LinCounts {
  int surfaces = 0, lines = 0;
};

// Writes part 1 of the store (its model lines, then its surfaces with their
// boundary lines) as a LIN file through the atomic-file writer; false with
// the reason in error when the file could not be written (an older one stays).
bool WRITE_LIN(LinStore& store, const std::filesystem::path& linFile, LinCounts& counts,
               std::string& error);

}  // namespace translators
