// The out-of-core frontal solver of one step: element assembly into scratch
// files (TRANSF), sliding constraints (PROMPC), the prefront pass (PREFR), the
// elimination with the forward reduction (SFRONT), the back-substitution (RESOL)
// and the gathering of nodal results (GLORES), driven by INTERF.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/Solver.h"
#include "frontal/HeldRecords.h"
#include "frontal/HugePages.h"
#include "frontal/Scratch.h"

namespace kolvex {

// Error codes of the frontal solver of our own choosing (not fixed by older decks or tools).
constexpr int kErrPrefrontList = 831;
constexpr int kErrPrefrontWidth = 832;
constexpr int kErrFrontBuffer = 833;
constexpr int kErrFrontPartitions = 834;
constexpr int kErrFrontWidth = 835;
constexpr int kErrZeroPivot = 829;
constexpr int kErrNegativePivot = 830;
constexpr int kErrResolBuffer = 842;
constexpr int kErrResolPrescribed = 843;
constexpr int kErrScratchIo = 849;
constexpr int kErrUnknownKind = 916;
constexpr int kErrConstraint = 802;

// Control values, flag lists and scratch files shared by the passes of one step
// (the destination records of file 9 serve every step; the other files are
// rewritten in every step).
struct FrontState {
  int nelem = 0, ndofn = 2, mnode = 9, mevab = 18, npage = kPage;
  int maxfr = 0, neqns = 0, npgeq = 0, nrhs = 1, nmpc = 0, neqLast = 0;
  int destLength = 20, nodeLength = 22, rowLength = 8, maxterms = 1;
  long buflen = 0;
  long eqWords = 0;  // doubles of the equation stream in file 10
  // The equation stream when it fitted in the elimination's equation area: it
  // then stays here and file 10 stays empty.
  std::vector<double> stream;
  bool streamInMemory = false;
  // Work areas of the elimination (the front) and of the back-substitution (the
  // window on the equation stream), kept between steps.
  std::vector<double, HugePageAllocator<double>> frontArea;
  std::vector<double> window;
  // The forward reduction's results, made during the elimination: the
  // right-hand side each eliminated equation saw, in elimination order, and
  // the front of right-hand sides left at the end.
  std::vector<double> saved, rhs;
  int mxfron = 0;  // working copy of the front-width estimate

  std::string names[13];
  kestor::RecordFile file[13];       // 2, 3 and 5 to 12
  std::FILE* rows = nullptr;  // file 4, the constraint lines (text)
  // Element records of files 2, 3 and 12 held in memory when the -ram figure
  // takes them all; the files then stay empty.
  HeldRecords held[13];
  bool readRecord(int number, long e, double* list, long n) {
    return held[number].held() ? held[number].read(e, list, n) : file[number].readReals(e, list, n);
  }
  bool writeRecord(int number, long e, const double* list, long n) {
    return held[number].held() ? held[number].write(e, list, n) : file[number].writeReals(e, list, n);
  }
  bool writeRecords(int number, long r0, long count, const double* list) {
    return held[number].held() ? held[number].writeRun(r0, count, list) : file[number].writeRun(r0, count, list);
  }

  // A copy of the destination records of file 9, record e at (e - 1) * destStride,
  // so that the passes of every step read them without going to the file.
  std::vector<int> destinations;
  int destStride = 0;
  // Record e of file 9: its first n integers, from the copy when it holds them.
  bool readDestination(int e, int* list, int n);

  // Element-node codes (element first, 9 slots) and the per-element flags.
  std::vector<int> codes;
  std::vector<int> loadFlag, prescFlag, constrFlag;
  int& code(int e, int j) { return codes[static_cast<std::size_t>(e - 1) * 9 + static_cast<std::size_t>(j - 1)]; }

  // Tests: the element routine (default elmloop; called from several threads at
  // once, each with its own work record) and a forced work-buffer length.
  std::function<void(Solver&, ElementWork&, int, int&)> former;
  long forcedBuffer = 0;
  // Whether a second thread writes the equation pages to file 10 (tests: false).
  bool streamWriter = true;
  // Doubles of element records that may stay in memory; below 0: the element vectors,
  // and the matrices within the -ram figure (tests: 0).
  long holdBudget = -1;
  // Figures of the last step (tests and benchmarks): partitions used, pages of file 11 written.
  int npart = 0;
  long partitionWrites = 0;
  long streamPageWrites = 0;  // pages of the equation stream written to file 10 (0: it stayed in memory)

  ~FrontState();
  // The end of a step: the files of the step stay open for another step of the
  // run and are rewritten in place; after the last step everything is closed and
  // removed.
  void closeStep(bool anotherStep);
  void closeAll();
};

// A failed scratch-file transfer: the summary's line for it, the console line, merror set.
void scratch_io_error(Solver& s, int& merror, const std::string& line);

// Work-buffer length from the element size, the front estimate and -ram.
long front_buffer_length(int mevab, int mxfron, int ram);
// Partition boundaries B(0..npart) of a front area of F doubles for maxfr columns;
// false when 50 partitions do not reach maxfr.
bool front_partitions(long areaF, int maxfr, std::vector<int>& bounds);

// The split of the reduction's buffer: pages of saved right-hand sides and of
// the equation window; need > 0 when the buffer cannot hold the least areas.
void resol_buffer_split(int mevab, int maxfr, int nrhs, int neqns, long buflen, long& sPages, long& wPages,
                        long& need);

void TRANSF(Solver& s, FrontState& f, int& merror, int istep);
void PROMPC(Solver& s, FrontState& f, int& merror);
void PREFR(Solver& s, FrontState& f, int& merror);
void SFRONT(Solver& s, FrontState& f, int& merror);
void RESOL(Solver& s, FrontState& f, int& merror);
void GLORES(Solver& s, FrontState& f, int& merror);
void REW_FLAGS(Solver& s, FrontState& f, int& merror);

// One step of the frontal solver on the state f (INTERF on s's own state).
void interf_step(Solver& s, FrontState& f, int& merror);
// The sliding-constraint table from the sliding entries of the deck.
void slide_build(Solver& s, int& merror);

}  // namespace kolvex
