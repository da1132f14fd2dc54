// Shared state of one VDA-FS translation: the input records, the statement
// index, the field readers, the work array and the LIN geometry store.
#pragma once

#include "IgesState.h"
#include "LinStore.h"
#include "VdaTranslator.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace translators {

// Index of POINT, PSET, CURVE and CIRCLE statements.
struct IndexRec {
  std::string name, word;
  int rec = 0;
  int used = 0;  // 1: a CONS names this entity as its curve
};
struct SurfRec {
  std::string name;
  int rec = 0, faces = 0, id = 0;
};
struct ConsRec {
  std::string name;
  int rec = 0, surf = 0;
  double first = 0, last = 0;
  int nseg = 0;
  bool used = false;  // a FACE names it
};
struct FaceRec {
  std::string name;
  int rec = 0, surf = 0, loops = 0, firstBnd = 0, nbnd = 0;
  int64_t segsum = 0;
};
struct BndRec {
  std::string name;
  int cons = 0, nc = 0;
  double start = 0, end = 0;
};

// Names of one kind of statement: the latest record of each name, so that a
// look-up finds what a backward search from the last record would find.
class NameIndex {
 public:
  // Returns the number the name had before, 0 for a new name.
  int add(const std::string& name, int recordNo) {
    int& at = last_[name];
    const int before = at;
    at = recordNo;
    return before;
  }
  int find(const std::string& name) const {
    const auto it = last_.find(name);
    return it == last_.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<std::string, int> last_;
};

struct VdaState {
  VdaState(const std::vector<std::string>& lines, LinStore& store, const VdaEnv& env);

  LinStore& store;
  const VdaEnv& env;
  std::vector<std::string> input;   // record n at input[n - 1], 80 columns
  std::FILE* msg = nullptr;         // "trans.msg"

  // The statement buffer and the current record number.
  std::string REC = std::string(80, ' ');
  int cur = 0;
  bool readRecord(int n);           // into REC; false when there is no record n
  char col(int c) const { return REC[static_cast<size_t>(c - 1)]; }
  int findChar(char ch, int from, int to) const;

  // Field readers; COL is the column of the delimiter before the field and
  // becomes that of the delimiter after it.
  int VDAWORD(int& COL, std::string& word);
  int VDAINT(int& COL, int& value);
  int VDAREAL(int& COL, double& value, int LAST);
  // Passes over one field of any kind.
  int skipField(int& COL);

  void MSGOUT(std::string_view text) const;
  void console(std::string_view text) const;
  void log(std::string_view text) const;
  // Each statement left out, named by its line (which says why).
  mutable LeftOutNames leftOutNames{false};

  // The index.
  std::vector<IndexRec> indexRecs;
  std::vector<SurfRec> surfRecs{{}};   // one-based
  std::vector<ConsRec> consRecs{{}};
  std::vector<FaceRec> faceRecs{{}};
  std::vector<BndRec> bndRecs{{}};
  std::vector<int> faceOrder;          // face numbers by surface record
  NameIndex surfNames, consNames, faceNames, entityNames, tmatNames;
  std::vector<int> VDACNT = std::vector<int>(16, 0);  // one-based
  int surfCountBefore = 0;             // surface table count before the translation
  int surfCountConverted = 0;          // before the faces were processed

  int KPART = 0;
  int lost = 0;                      // statements left out after a message, surfaces apart
  int loopsLost = 0;                 // faces written without some of their loops
  // Counts a statement left out and names it in "trans.msg".
  void leftOut(const std::string& what) {
    ++lost;
    nameLeftOut(what);
  }
  // Names a statement left out, counted where it is, on a line of its own
  // after the line that says why: each loss the console counts is named.
  void nameLeftOut(const std::string& what) const { log("LEFT OUT: " + what); }
  std::vector<double> TEMP1;           // one-based work array of one statement
  std::vector<size_t> patchStarts;     // where each patch of the SURF in TEMP1 starts (PATCHORD)
  int tempSize() const { return env.tempSize; }
};

// Fixed-width lines of the messages.
std::string fmtLine(const char* format, int value);
// "WORD NAME, RECORD n" of a statement, blanks trimmed: how loss lines name it.
std::string statementName(const std::string& word, const std::string& name, int rec);

// VDASORT: indexes the statements; 0, or 1 for an invalid file.
int VDASORT(VdaState& s);
// Points, circles and curves into model lines.
void VDAINDEP(VdaState& s);
// SURF statements into B-spline surfaces.
void VDASURF(VdaState& s);
// Faces into boundary lines; untrimmed surfaces get their natural boundary.
void VDAFACE(VdaState& s);

// Thins a polyline in place: a point within rel of the total length from the
// last kept point that turns by at most 5 degrees is dropped; a polyline of
// total length at most minLength becomes its first point. Returns the kept
// indices (0-based) when keep is given.
void PTFILTER(std::vector<std::array<float, 3>>& pts, float rel = 0.01f, float minLength = 0.01f,
              std::vector<int>* keep = nullptr);
float VECANGLE(const float a[3], const float b[3]);
// Appends the points as one model line of the current part; false (nothing
// kept) when the point or the line table is full.
bool storeLine(VdaState& s, const std::vector<std::array<float, 3>>& pts);

// The SURF statement at record rec into TEMP1: NPS, NPT, the break points,
// per patch MS, MT and the x, y and z coefficients (s powers fastest). 0
// done, 1 a read error, 2 more values than TEMP1 holds, 3 a patch order below 1.
int readSurf(VdaState& s, int rec);
// Largest patch order of the SURF in TEMP1 (22 when one is above 21); records
// where each patch starts in patchStarts.
int PATCHORD(VdaState& s, int nps, int npt);
// Patch utilities over the SURF in TEMP1 after PATCHORD; P counts the patches
// from 1 in file order (s fastest). PATCHEVAL: the point of patch P at local
// (S, T) from its power coefficients.
void PATCHEVAL(const VdaState& s, double S, double T, int P, double xyz[3]);
// Stores the 22 iso-parameter lines of patch P (s, then t = 0, 0.1, .., 1,
// 11 points each) as model lines of the current part; 1 when a table is full.
int PATCHGRID(VdaState& s, int P);
// 1 when patch P meets its next patch in s and in t (the shared edges'
// power coefficients within 0.01; no neighbour counts as meeting), else 0.
int PATCHCONT(const VdaState& s, int NPS, int NPT, int P);

}  // namespace translators

namespace translators {
// Point of B-spline surface entry ns of the store at (u, v).
void EVAL_SURF(const LinStore& st, int ns, float u, float v, float xyz[3]);
}  // namespace translators
