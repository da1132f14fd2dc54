// Helpers of the translator tests: an IGES text builder for hand-written
// fixtures, a LIN file reader for the translator's output and a scratch folder.
#pragma once

#include "IgesState.h"
#include "IgesTranslator.h"
#include "TempDir.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace igestest {

struct Entity {
  int type = 0;
  std::string params;  // parameter data without the type and the final ";"
  int form = 0;
  int xform = 0;       // DE number of a 124, 0 = none
  int colour = 0;
  int view = 0;
  int blank = 0, subord = 0, use = 0;
};

// An entity that its parent owns (subordinate switch 1).
Entity dependent(int type, const std::string& params);

// Builds a fixed-format IGES file: entities get DE numbers 1, 3, 5, ...
class IgesBuilder {
 public:
  // Adds an entity and returns its DE number.
  int add(const Entity& e);
  int add(int type, const std::string& params, int form = 0, int xform = 0) {
    Entity e;
    e.type = type;
    e.params = params;
    e.form = form;
    e.xform = xform;
    return add(e);
  }
  std::string text() const;
  void write(const std::filesystem::path& file) const;

 private:
  std::vector<Entity> entities_;
};

// Adds entities to the end of an IGES text (Open CASCADE's output, say): they
// get the DE numbers after the file's own, from firstDe on; the entities of
// the DE numbers in dependent get the subordinate switch 1.
std::string appendEntities(const std::string& iges, const std::vector<Entity>& add, const std::vector<int>& dependent);
// The DE number the first entity appended to this text gets.
int nextDe(const std::string& iges);

// A B-rep face: the w x h rectangle at z = 0 on a plane surface (190), its
// four lines as edges (the third edge's terminate vertex index replaced by
// badTerminate when that is above 0). The edge curves as edges says: lines
// (110); degree-1 B-spline curves (126) over the knots -1 to 0 with the empty
// parameter range 0 to 0, as a commercial kernel's writer gives its lines; or
// composite curves (102) of the edge's two halves, the second given backwards;
// or lines but for the third edge, a composite of its line and of composite
// curves seven deep each listing the next a thousand times, the innermost one
// point on the edge's end (read whole, the chain would take 1000^6 reads).
// Returns the face's DE number.
enum class EdgeCurves { Lines, EmptyRangeSplines, TurnedHalves, NestedPoints };
int brepRectangleFace(IgesBuilder& b, double w, double h, int badTerminate = 0, EdgeCurves edges = EdgeCurves::Lines);

struct LinLine {
  int id = 0;
  std::string part;
  std::vector<std::array<double, 3>> pts;
};

struct LinFile {
  std::string header;
  std::vector<std::string> parts;    // PART records in order
  std::vector<LinLine> lines;
  bool ok = false;
};

// Reads the translator's LIN output (PART, LINE and point records).
LinFile readLin(const std::filesystem::path& file);

std::string slurp(const std::filesystem::path& file);

// A private temporary folder per test, removed afterwards.
using ScratchDir = testsupport::TempDir;

// Opens the work files and "trans.msg" of a state in the scratch folder, for
// tests of single routines.
void openWorkFiles(translators::IgesState& s, const ScratchDir& dir);
void closeWorkFiles(translators::IgesState& s);
// Stores parameter lines (padded to 80 columns) in "iges.sc8" from record
// first on and puts the first one into line.
void storeLines(translators::IgesState& s, int first, const std::vector<std::string>& lines,
                translators::IgesLine& line);

// Files entity de of type in the work files as the reader's first pass does:
// its type and index records and its parameter data from P record prec on.
void putEntity(translators::IgesState& s, int de, int prec, int type, const std::string& params);

// The first SURF group of a LIN text: K1, K2, M1, M2, kind, knots, weights,
// control points and range (found when all of them were read).
using Point = std::array<double, 3>;
struct Surf {
  int K1 = 0, K2 = 0, M1 = 0, M2 = 0, kind = 0;
  std::vector<double> S, T, W;
  std::vector<Point> P;
  double U0 = 0, U1 = 0, V0 = 0, V1 = 0;
  bool found = false;
  // The surface point at (u, v).
  Point at(double u, double v) const;
};
Surf firstSurf(const std::string& lin);

// Runs the translation of iges (in dir) into dir/"out.lin"; messages of the
// mesher's writer are collected in msgs.
struct Result {
  int IFAIL = 0, IERR = 0;
  std::vector<std::string> msgs;
  std::vector<std::string> console;
  LinFile lin;
  std::string trans;   // "trans.msg"
  translators::IgesSummary summary;
  bool consoleHas(const std::string& text) const {
    for (const auto& m : console)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  bool msgHas(const std::string& text) const;
};
Result translate(const ScratchDir& dir, const std::filesystem::path& iges);

}  // namespace igestest
