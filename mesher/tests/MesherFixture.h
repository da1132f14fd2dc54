// Shared helpers of the mesher tests: a scratch folder per test, LIN fixtures written
// from the format, and a state object with captured console output.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "base/MesherState.h"
#include "run/MesherParts.h"

namespace pellum::test {

using pellum::MesherParts;

// A private temporary folder, removed at the end of the test.
using ScratchDir = testsupport::TempDir;

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& text);

// A state object whose console output goes to a memory buffer.
struct CapturedMesher {
  CapturedMesher();
  ~CapturedMesher();
  std::string console();
  std::string messages();  // what went to the message file
  std::unique_ptr<Mesher> m;
  char* buf = nullptr;
  std::size_t size = 0;
  char* mbuf = nullptr;
  std::size_t msize = 0;
};

// Reads LIN text into the state (after INIT_MESHER) as the "-l" input.
void readLinText(Mesher& m, const std::string& text);

// LIN writing: small-format point records and keyword records.
std::string linPoint(double x, double y, double z);
std::string linValues(const std::vector<double>& v);  // 3 a record
struct LinSurface {
  int id = 1;
  int k1 = 1, k2 = 1, m1 = 1, m2 = 1, kind = 1;
  std::vector<double> uknots, vknots, weights;
  std::vector<std::array<double, 3>> cps;  // u index fastest
  double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  int pcf = 0;
  std::vector<std::vector<std::array<double, 3>>> lines;  // boundary lines
};
std::string linSurface(const LinSurface& s);
// A flat bilinear plate x0..x1 by y0..y1 at z, with its 3-D boundary and (u,v) curve.
LinSurface plate(int id, double x0, double x1, double y0, double y1, double z, bool uvCurves);
// A flat plate of the square 0..20 by -10..10 at z = 0, trimmed to the closed outline.
LinSurface trimmedPlate(int id, std::vector<std::array<double, 3>> outline);
// A state holding the given surfaces in part P1.
std::unique_ptr<CapturedMesher> withSurfaces(const std::vector<LinSurface>& s);
// A rational quarter cylinder of radius r about the z axis, length len along z.
LinSurface quarterCylinder(int id, double r, double len, bool uvCurves);

// Expects the run's summary (console or "velt.msg") to name every surface it counts as not
// meshed and every LIN record it counts as not used: the count lines equal the named lines.
void expectEveryLossNamed(const std::string& text);

// Runs the program's entry on the arguments with the console captured.
int runPellum(const std::vector<std::string>& args, std::string& console,
              MesherParts* parts = nullptr);

}  // namespace pellum::test
