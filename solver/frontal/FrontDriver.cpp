// One step of the frontal solver: scratch files, element assembly, sliding
// constraints, the prefront pass in the first step, elimination, reduction
// and back-substitution and the gathering of the nodal increments.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/RunFiles.h"
#include "frontal/Frontal.h"

namespace kolvex {

FrontState::~FrontState() { closeAll(); }

void FrontState::closeStep(bool anotherStep) {
  stream.clear();
  streamInMemory = false;
  if (rows != nullptr) {
    std::fclose(rows);
    rows = nullptr;
    std::remove(names[4].c_str());
  }
  // Files and work areas serve the next step as they are: rewriting pages the
  // system already holds costs far less than taking new ones.
  if (anotherStep) return;
  for (int i = 2; i <= 12; ++i) {
    file[i].closeDelete();
    held[i].release();
  }
  for (std::vector<double>* area : {&stream, &window, &saved}) std::vector<double>().swap(*area);
  decltype(frontArea)().swap(frontArea);
}

void FrontState::closeAll() {
  closeStep(false);
  std::vector<int>().swap(destinations);
  destStride = 0;
}

bool FrontState::readDestination(int e, int* list, int n) {
  const std::size_t at = static_cast<std::size_t>(e - 1) * static_cast<std::size_t>(destStride);
  if (e < 1 || n > destStride || at + static_cast<std::size_t>(destStride) > destinations.size()) {
    return file[9].readInts(e, list, n);
  }
  std::copy(destinations.begin() + static_cast<long>(at), destinations.begin() + static_cast<long>(at) + n, list);
  return true;
}

void scratch_io_error(Solver& s, int& merror, const std::string& line) {
  merror = kErrScratchIo;
  s.sum.empty();
  s.sum.line(line);
  s.sum.empty();
  stop_console(s);
}

long front_buffer_length(int mevab, int mxfron, int ram) {
  const long f = mxfron;
  long n = static_cast<long>(mevab) * (mevab + 1) / 2 + f * (f + 1) / 2 + 2 * f;
  if (f <= 500) {
    n *= 20;
  } else if (f <= 1000) {
    n *= 10;
  } else if (f <= 1500) {
    n *= 5;
  }
  return std::max({128L * ram, n, 300000L});
}

void REW_FLAGS(Solver& s, FrontState& f, int& merror) {
  merror = 0;
  std::vector<int> work(static_cast<std::size_t>(f.nelem));
  for (std::vector<int>* list : {&f.prescFlag, &f.loadFlag, &f.constrFlag}) {
    work = *list;
    for (int k = 1; k <= f.nelem; ++k) (*list)[static_cast<std::size_t>(k - 1)] = work[static_cast<std::size_t>(s.nfront(k) - 1)];
  }
}

namespace {

// A work file of the step that could not be opened: its name and the system's reason.
struct OpenFault {
  std::string path;
  int err = 0;
};

bool openGroup(FrontState& f, std::initializer_list<std::pair<int, long>> files, int firstCode, int& merror,
               OpenFault& fault) {
  bool ok = true;
  for (const auto& [number, bytes] : files) {
    if (f.file[number].isOpen() && f.file[number].recordBytes() == bytes) continue;  // kept from the last step
    if (!f.file[number].open(f.names[number], bytes)) {
      fault = {f.names[number], errno};
      ok = false;
      merror = firstCode + (number <= 4 ? number - 2 : number <= 8 ? number - 5 : number <= 9 ? 0 : number - 10);
    }
  }
  return ok;
}

void openFailure(Solver& s, const OpenFault& fault) {
  open_failure(s, "a work file of the solver cannot be made:",
               full_path(fault.path) + ": " + file_reason(fault.err) +
                   "; the solver makes its work files in the folder it runs in, or in the one its option -sd names");
}

}  // namespace

void interf_step(Solver& s, FrontState& f, int& merror) {
  merror = 0;
  const int istep = s.istep;
  for (int i = 2; i <= 12; ++i) f.names[i] = trimRight(s.scratchPrefix) + std::to_string(i);
  f.nelem = s.nelem;
  f.ndofn = 2;
  f.mnode = 9;
  f.mevab = f.ndofn * f.mnode;
  f.nmpc = s.nslide;
  f.nrhs = 1;
  f.maxterms = 1;
  f.codes.assign(static_cast<std::size_t>(f.nelem) * 9, 0);
  f.loadFlag.assign(static_cast<std::size_t>(f.nelem), 0);
  f.prescFlag.assign(static_cast<std::size_t>(f.nelem), 0);
  f.constrFlag.assign(static_cast<std::size_t>(f.nelem), 0);

  auto fail = [&]() { f.closeAll(); };
  const long n18 = 18;
  OpenFault fault;
  if (!openGroup(f, {{2, 8 * n18 * (n18 + 1) / 2}, {3, 8 * n18}}, 811, merror, fault)) {
    openFailure(s, fault);
    return fail();
  }
  if ((f.rows = std::fopen(f.names[4].c_str(), "w+")) == nullptr) {
    merror = 813;
    openFailure(s, {f.names[4], errno});
    return fail();
  }

  if (istep == 1) {
    for (int e = 1; e <= s.nelem; ++e) {
      for (int i = 1; i <= s.nevab; ++i) s.eloadSaved(i, e) = s.eload(i, e);
      for (int j = 1; j <= 9; ++j) s.lnodt(e, j) = std::abs(s.lnods(j, e));
    }
  } else {
    for (int e = 1; e <= s.nelem; ++e) {
      for (int i = 1; i <= s.nevab; ++i) s.eload(i, e) = s.eloadSaved(i, e);
    }
  }

  // Element load vectors and solutions stay in memory: lists of the size of the
  // model (each as long as its load array), read and written one record per
  // element and pass. The element matrices stay in memory too when they and the
  // vectors fit the -ram figure. (A solution record is never longer than a load
  // record when constraints leave the element size as it is; else file 12 is
  // used.) A budget set for tests bounds the vectors as well.
  const long budget = f.holdBudget >= 0 ? f.holdBudget : 128L * s.ram;
  const bool holdVectors = f.holdBudget < 0 || static_cast<long>(f.nelem) * 2 * n18 <= budget;
  const bool holdMatrices = static_cast<long>(f.nelem) * (n18 * (n18 + 1) / 2 + 2 * n18) <= budget;
  if (holdMatrices) {
    f.held[2].hold(f.nelem, n18 * (n18 + 1) / 2);
  } else {
    f.held[2].release();
  }
  if (holdVectors) {
    f.held[3].hold(f.nelem, n18);
  } else {
    f.held[3].release();
  }
  {
    StageClock::Span span(s.stages, Stage::Elements);
    TRANSF(s, f, merror, istep);
  }
  if (merror != 0) return fail();
  std::optional<StageClock::Span> stage(std::in_place, s.stages, Stage::Elimination);
  f.npage = kPage;
  f.destLength = f.ndofn * f.mnode + 2;
  f.mxfron = s.mxfron;
  if (f.nmpc > 0) {
    const long w = (f.mnode + 20) * f.ndofn;
    if (!openGroup(f, {{5, 8 * f.mnode + 176}, {6, 8 * w * (w + 1) / 2}, {7, 8 * w * f.nrhs}, {8, 8 * w * f.nrhs}}, 815,
                   merror, fault)) {
      openFailure(s, fault);
      return fail();
    }
    f.rowLength = 4 * f.maxterms + 4;
    PROMPC(s, f, merror);
    if (merror != 0) return fail();
    f.nodeLength = 2 * f.mnode + 4;
    f.destLength = f.mnode * f.ndofn + 2;
    REW_FLAGS(s, f, merror);
    if (merror != 0) return fail();
  }
  f.mevab = f.mnode * f.ndofn;
  f.buflen = f.forcedBuffer > 0 ? f.forcedBuffer : front_buffer_length(f.mevab, f.mxfron, s.ram);
  // The destinations are found in the first step and serve the steps after it;
  // a step after one that closed the work files as the last (the development
  // went on past it) finds them anew.
  const bool fresh = !f.file[9].isOpen();
  if (fresh && !f.file[9].open(f.names[9], 4L * f.mevab + 8)) {
    merror = 819;
    openFailure(s, {f.names[9], errno});
    return fail();
  }
  if (!openGroup(f, {{10, 4096}, {11, 4096}, {12, 8L * f.mevab * f.nrhs}}, 820, merror, fault)) {
    openFailure(s, fault);
    return fail();
  }
  if (holdVectors && f.mevab * f.nrhs <= n18) {
    f.held[12].hold(f.nelem, static_cast<long>(f.mevab) * f.nrhs);
  } else {
    f.held[12].release();
  }
  if (fresh) {
    PREFR(s, f, merror);
    if (merror != 0) return fail();
  }
  SFRONT(s, f, merror);
  if (merror != 0) return fail();
  stage.emplace(s.stages, Stage::BackSubstitution);
  RESOL(s, f, merror);
  if (merror != 0) return fail();
  GLORES(s, f, merror);
  if (merror != 0) return fail();
  f.closeStep(istep < s.nstep);
}

}  // namespace kolvex
