// The reference result: the flat positions and the step count of an earlier
// run, read from its result file.
#include "base/DeckRecords.h"
#include "base/RunFiles.h"
#include "binder/Binder.h"
#include "binder/BinderState.h"

namespace kolvex {

namespace {

// A failed read has reported itself and set the run's code.
bool readFailed(Solver& s, int& merror, bool ok) {
  if (ok) return false;
  merror = s.merror != 0 ? s.merror : kErrDeckValue;
  return true;
}

}  // namespace

// Reads in file order: the control line, the count line, two markers, then one line per node. A
// cref table from an earlier call is used again, so n must not exceed the count it was made for.
void refresult(Solver& s, int& merror, int n, int& nstepOut) {
  BinderState& b = binder_state(s);
  if (!b.cref.allocated() && !b.cref.allocate(3, n)) {
    report_failure(s, {" error in allocation of memory in refresult"}, " error =", 50);
    merror = 50;
    return;
  }

  // The run's own result file still holds the previous run's results on disk.
  DeckFile ref;
  if (s.refFlag == 1) {
    const std::string path = trimRight(s.refPath);
    const int status = ref.open(path);
    if (status != 0) {
      s.sum.empty();
      s.sum.free("error while attempting to open a file");
      s.sum.free(copy_text_field(path, 256, 257));
      s.sum.free("file #" + freeI(79) + ".  KvikBC reference ZVO file");
      stop_console(s);
      // A reference file named by the user has to open. The run's own result file may be absent;
      // the test of the first line then decides.
      merror = status;
      return;
    }
  } else if (ref.open(trimRight(s.resultPath)) != 0) {
    ref.openText("", trimRight(s.resultPath));
  }

  std::string record;
  read_deck_line(s, ref, s.dbg, 1, record, 1);
  // A file that does not begin as a result is not an error here: the read status is cleared for
  // later reads, merror stays as it was and refLoaded is not set. auto_boundary_conditions reports
  // the lack if it needs the reference.
  if (s.deckReadStatus != 0 || record != record80("************* zvo control lines")) {
    s.deckReadStatus = 0;
    s.ctl[7] = 0;
    return;
  }
  read_deck_line(s, ref, s.dbg, 0, record, 1);
  if (s.deckReadStatus != 0) {
    deck_read_failure(s, ref, kErrDeckEnd, "the reference result ends in its head");
    merror = kErrDeckEnd;
    return;
  }
  {
    FreeRead r(s, ref, "the count line of the reference result");
    r.skip(3) >> nstepOut;
    if (readFailed(s, merror, static_cast<bool>(r))) return;
  }
  for (int k = 0; k < 2; ++k) {
    read_deck_line(s, ref, s.dbg, 1, record, 1);
    if (s.deckReadStatus != 0) {
      deck_read_failure(s, ref, kErrDeckEnd, "the reference result has no node section");
      merror = kErrDeckEnd;
      return;
    }
  }
  for (int i = 1; i <= n; ++i) {
    FreeRead r(s, ref, "the node section of the reference result");
    double binder[3] = {0, 0, 0}, flat[3] = {0, 0, 0};
    // The first three coordinates are read only to reach the flat ones behind them.
    r.skip() >> binder[0] >> binder[1] >> binder[2] >> flat[0] >> flat[1] >> flat[2];
    if (readFailed(s, merror, static_cast<bool>(r))) return;
    for (int k = 1; k <= 3; ++k) b.cref(k, i) = flat[k - 1];
  }
  // Set last, so a read that breaks off among the nodes does not mark the table as loaded.
  b.refLoaded = true;
}

}  // namespace kolvex
