// Back-substitution of the right-hand side that the elimination reduced (the
// equations of scratch file 10 read backwards), and the gathering of the
// element solutions into nodal values.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <system_error>

#include "base/RunFiles.h"
#include "frontal/FrontTeam.h"
#include "frontal/Frontal.h"

namespace kolvex {

namespace {

// Two windows of consecutive pages of the equation stream, or the whole stream
// when the elimination kept it in memory. While the back-substitution works in
// one window, a second thread reads the pages that follow in its direction into
// the other (the calling thread reads them itself when no thread can be had).
class EquationReader {
 public:
  // Keeps references to the file and the window area, which must outlive the reader. With the
  // whole stream in memory neither is used and no window is allotted.
  EquationReader(kestor::RecordFile& in, long pagesInWindow, long totalPages, const std::vector<double>* whole,
                 std::vector<double>& window, bool ahead)
      : file_(in), window_(window), span_(std::min(pagesInWindow, totalPages)), total_(totalPages), whole_(whole),
        ahead_(ahead) {
    if (whole_ == nullptr) window_.assign(static_cast<std::size_t>(2 * span_ * kPage), 0.0);
  }
  ~EquationReader() {
    // A read still under way writes into the window area, so it has to end before the reader goes.
    if (next_.valid()) next_.wait();
  }
  EquationReader(const EquationReader&) = delete;
  EquationReader& operator=(const EquationReader&) = delete;

  // Makes the stream values lo..hi (0-based, hi - lo < window) available.
  bool ensure(long lo, long hi, bool forward) {
    // With the stream in memory only the bounds are checked; nothing moves.
    if (whole_ != nullptr) return lo >= 0 && hi < static_cast<long>(whole_->size());
    const long first = lo / kPage, last = hi / kPage;
    if (holds(cur_, first, last)) return true;
    if (next_.valid()) {
      // Waits for the read under way. From here until readAhead starts another, no second thread
      // uses the file or the windows.
      const bool read = next_.get();
      if (read && holds(1 - cur_, first, last)) {
        // The old window becomes the target of the next read, so pointers from ptr() hold only
        // until the next call of ensure.
        cur_ = 1 - cur_;
        readAhead(forward);
        return true;
      }
      slots_[1 - cur_].loaded = 0;
    }
    // Going backwards the window ends at the page wanted last: with a span of 4 and last page 9 it
    // holds pages 6 to 9, ready for the equations before.
    long b = forward ? first : std::max(0L, last - span_ + 1);
    const long count = std::min(span_, total_ - b);
    if (count <= 0 || last >= b + count) return false;
    // Pages count from 0 here and from 1 in the file, hence b + 1.
    if (!transfer_pages(file_, 1, b + 1, count, data(cur_))) return false;
    slots_[cur_].base = b;
    slots_[cur_].loaded = count;
    readAhead(forward);
    return true;
  }
  double at(long i) const { return *ptr(i); }
  const double* ptr(long i) const {
    return whole_ != nullptr ? whole_->data() + i : data(cur_) + (i - slots_[cur_].base * kPage);
  }

 private:
  struct Slot {
    // First page held and number of pages; with loaded at 0 the slot holds nothing, whatever its
    // base.
    long base = 0, loaded = 0;
  };
  bool holds(int k, long first, long last) const {
    return first >= slots_[k].base && last < slots_[k].base + slots_[k].loaded;
  }
  double* data(int k) const { return window_.data() + static_cast<std::size_t>(k) * span_ * kPage; }
  // The window that follows the current one in the direction of travel (one
  // page shared, for an equation across the boundary) into the other slot.
  void readAhead(bool forward) {
    const Slot& c = slots_[cur_];
    long b = 0;
    if (forward) {
      if (c.base + c.loaded >= total_) return;
      b = c.base + c.loaded - 1;
    } else {
      if (c.base == 0) return;
      // One page is shared: from a window of pages 6 to 9 with a span of 4, the next one back is
      // pages 3 to 6.
      b = std::max(0L, c.base - span_ + 1);
    }
    const long count = std::min(span_, total_ - b);
    const int k = 1 - cur_;
    // Set before the pages have arrived; ensure trusts them only after the future reports success
    // and sets loaded to 0 if the read failed.
    slots_[k].base = b;
    slots_[k].loaded = count;
    double* into = data(k);
    // The range and target are captured by value, so the reading thread does not touch the slots
    // that the caller may look at meanwhile.
    auto read = [this, b, count, into] { return transfer_pages(file_, 1, b + 1, count, into); };
    if (ahead_) {
      try {
        next_ = std::async(std::launch::async, read);
        return;
      } catch (const std::system_error&) {
        ahead_ = false;  // no thread to be had: the pages are read here
      }
    }
    // A future that is already fulfilled lets ensure treat both ways of reading alike.
    std::promise<bool> done;
    done.set_value(read());
    next_ = done.get_future();
  }

  kestor::RecordFile& file_;
  std::vector<double>& window_;
  long span_, total_;
  const std::vector<double>* whole_;
  bool ahead_;
  Slot slots_[2];
  int cur_ = 0;
  std::future<bool> next_;  // the read of the other slot
};

void resolIo(Solver& s, int& merror) {
  scratch_io_error(s, merror, " ERROR WHILE READING OR WRITING A SCRATCH FILE OF THE SOLVER - RESOL");
}

// Undoes the coding of PREFR: 7, -7 and -10007 all give position 7, and 0 stays 0.
int positionOf(int t) { return t <= -10001 ? -(t + 10000) : std::abs(t); }

}  // namespace

// Sets aside z doubles for an element's values and the front of right-hand sides, then divides the
// remaining a whole pages. If the saved right-hand sides do not all fit, the two areas get nearly
// equal shares: a = 11 gives 5 and 6 pages. Otherwise they take what they need, rounded up to
// pages, and the window gets the rest.
void resol_buffer_split(int mevab, int maxfr, int nrhs, int neqns, long buflen, long& sPages, long& wPages,
                        long& need) {
  const long P = kPage, n = nrhs, m = maxfr;
  const long ev = static_cast<long>(mevab) * n;
  const long z = ev + m * n;
  const long a = (buflen - z) / P;
  const long h = m + 2 < P ? 2 * P : m + 2;
  const long g = n >= P ? n : 2 * P;
  need = 0;
  sPages = wPages = 0;
  if (P * a < g + h) {
    need = g + h + z;
    return;
  }
  if (P * a < static_cast<long>(neqns) * n) {
    sPages = (a - 1) / 2;
    wPages = sPages + 1;
  } else {
    sPages = (static_cast<long>(neqns) * n - 1) / P + 1;
    wPages = a - sPages;
  }
  if (z + sPages * P + wPages * P > buflen) need = z + sPages * P + wPages * P;
}

// Runs the elimination in reverse: the last element first, and within it the last equation first.
// The vector x is indexed by front position, so at any moment it holds the variables that were in
// the front at that stage, and a position is overwritten when an earlier variable that used it is
// solved. It needs the stream, the saved right-hand sides and the destinations of the same step.
void RESOL(Solver& s, FrontState& f, int& merror) {
  merror = 0;
  const long m = f.maxfr;
  long sPages = 0, wPages = 0, need = 0;
  resol_buffer_split(f.mevab, f.maxfr, f.nrhs, f.neqns, f.buflen, sPages, wPages, need);
  if (need > 0) {
    merror = kErrResolBuffer;
    s.sum.line(" *** ERROR IN RESOL:");
    s.sum.line(" BUFFER SPACE ECCEEDED ; NEED" + fmtI(need, 5) + " AVAIL." + fmtI(f.buflen, 5));
    stop_console(s);
    return;
  }
  // Each of the two windows holds at least one whole equation.
  const long window = std::max(wPages / 2, (m + 2) / kPage + 2);
  EquationReader reader(f.file[10], window, f.npgeq, f.streamInMemory ? &f.stream : nullptr, f.window,
                        f.streamWriter && usable_cores() > 1);

  // For a front position, the element variable with a prescribed value that leaves from it, or 0.
  // Entries are cleared as their equations are met.
  std::vector<int> poscode(static_cast<std::size_t>(std::max(f.mxfron, f.maxfr)) + 1, 0);
  std::vector<double> pv(static_cast<std::size_t>(f.mevab), 0.0);
  std::vector<int> dest(static_cast<std::size_t>(f.mevab) + 2, 0);
  // The elimination reduced the right-hand side as it went: what each equation
  // saw, and the front it left.
  std::vector<double>& x = f.rhs;
  const std::vector<double>& saved = f.saved;
  if (x.size() < static_cast<std::size_t>(m) + 1) return resolIo(s, merror);
  long savedFill = static_cast<long>(saved.size());
  // The values were saved in elimination order, so they are taken from the end; false means that
  // there are fewer of them than equations.
  auto popSaved = [&](double& value) {
    if (savedFill == 0) return false;
    value = saved[static_cast<std::size_t>(--savedFill)];
    return true;
  };
  auto readDest = [&](int e, int& v) {
    if (!f.readDestination(e, dest.data(), f.mevab + 2)) return false;
    v = std::clamp(dest[1], 0, f.mevab);
    return true;
  };
  int neq = static_cast<int>(saved.size());
  long end = f.eqWords;

  // Back-substitution, last element first.
  std::vector<double> sol(static_cast<std::size_t>(f.mevab), 0.0);
  for (int k = f.nelem; k >= 1; --k) {
    const int e = s.nfront(k);
    int v = 0;
    if (!readDest(e, v)) return resolIo(s, merror);
    const int cflag = f.constrFlag[static_cast<std::size_t>(k - 1)];
    const int pflag = f.prescFlag[static_cast<std::size_t>(k - 1)];
    if (pflag != 0) {
      // The flag -1 marks an element whose values are in file 8 instead of file 3.
      if (!f.readRecord(cflag == -1 ? 8 : 3, e, pv.data(), v)) return resolIo(s, merror);
    }
    for (int b = 1; b <= v; ++b) {
      const int t = dest[static_cast<std::size_t>(b + 1)];
      if (t <= -10001) poscode[static_cast<std::size_t>(positionOf(t))] = b;
    }
    // The equations from dest[0] + 1 to neq were eliminated with this element: with dest[0] = 12
    // and neq = 15 they are 15, 14 and 13.
    for (int eqn = neq; eqn > dest[0]; --eqn) {
      // An equation is its coefficients, then its pivot position, then its width, so the width is
      // read first from the end. With end = 1000 and width 30 the coefficients start at 968, the
      // position is at 998 and the width at 999.
      if (!reader.ensure(end - 1, end - 1, false)) return resolIo(s, merror);
      const int width = static_cast<int>(reader.at(end - 1));
      if (width < 1 || width > m || !reader.ensure(end - width - 2, end - 1, false)) return resolIo(s, merror);
      const long startAt = end - width - 2;
      // Taken after the second ensure, which may have changed windows.
      const double* eqv = reader.ptr(startAt);
      const int r = static_cast<int>(eqv[width]);
      if (r < 1 || r > width) return resolIo(s, merror);
      const int b = poscode[static_cast<std::size_t>(r)];
      double rhs = 0.0;
      // Popped for a prescribed variable as well, though not used there, to keep the saved values
      // in step with the equations.
      if (!popSaved(rhs)) return resolIo(s, merror);
      if (b != 0) {
        poscode[static_cast<std::size_t>(r)] = 0;
        if (pflag != -1) {
          merror = kErrResolPrescribed;
          s.sum.empty();
          s.sum.line(" ERROR IN RESOL - 2 -");
          s.sum.empty();
          s.sum.line(fmtX(1) + "ERROR IN RESOL: PRESCRIBED DISPLACEMENT" + "INCONSISTENT,STOP!");
          stop_console(s);
          return;
        }
        x[static_cast<std::size_t>(r)] = pv[static_cast<std::size_t>(b - 1)];
      } else {
        // The other positions hold variables that are already known. With coefficients 1, 4, 2,
        // pivot position 2, x = 1 and 3 at the other two and a right-hand side of 15, the result
        // is (15 - 1 - 6) / 4 = 2.
        double sum = rhs;
        for (int i = 1; i <= width; ++i) {
          if (i != r) sum -= eqv[i - 1] * x[static_cast<std::size_t>(i)];
        }
        x[static_cast<std::size_t>(r)] = sum / eqv[r - 1];
      }
      end = startAt;
    }
    neq = dest[0];
    for (int bb = 1; bb <= v; ++bb) {
      const int t = dest[static_cast<std::size_t>(bb + 1)];
      // Gathered before the previous element's equations are solved, since these may reuse the
      // same positions. Destination 0 is a variable that never entered the front and gives 0.
      sol[static_cast<std::size_t>(bb - 1)] = t == 0 ? 0.0 : x[static_cast<std::size_t>(positionOf(t))];
    }
    if (!f.writeRecord(12, e, sol.data(), v)) return resolIo(s, merror);
  }
}

// Scatters the element solutions of RESOL to the nodes, then evaluates the constraint rows from
// them, and last copies the result into s.dplan.
void GLORES(Solver& s, FrontState& f, int& merror) {
  merror = 0;
  const int npoin = s.npoin, ndofn = f.ndofn;
  struct Row {
    int node = 0, dof = 0, nst = 0;
    std::vector<int> mnode, mdof;
    std::vector<double> coef;
    double cst = 0.0;
  };
  std::vector<Row> rows;
  if (f.nmpc != 0) {
    std::rewind(f.rows);
    for (int r = 0; r < f.nmpc; ++r) {
      double vals[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      for (double& v : vals) {
        if (std::fscanf(f.rows, "%lf", &v) != 1) {
          merror = kErrScratchIo;
          return;
        }
      }
      Row row;
      row.node = real_to_int(vals[0]);
      row.dof = real_to_int(vals[1]);
      // The line has room for one master term, so nst is held to 0 or 1; with 0 the row is just
      // its constant.
      row.nst = std::clamp(real_to_int(vals[2]), 0, 1);
      for (int t = 0; t < row.nst; ++t) {
        row.mnode.push_back(real_to_int(vals[3]));
        row.mdof.push_back(real_to_int(vals[4]));
        row.coef.push_back(vals[6]);
      }
      row.cst = vals[7];
      rows.push_back(row);
    }
  }
  std::vector<double> u(static_cast<std::size_t>(npoin + 1) * ndofn, 0.0);
  auto U = [&](int node, int d) -> double& { return u[static_cast<std::size_t>(node) * ndofn + static_cast<std::size_t>(d - 1)]; };
  std::vector<double> sol(static_cast<std::size_t>(std::max(f.mevab, 2 * 40)), 0.0);
  std::vector<int> rec(static_cast<std::size_t>(f.nodeLength) + 4, 0);
  for (int k = 1; k <= f.nelem; ++k) {
    const int e = s.nfront(k);
    int n = 0;
    int nodes[40];
    if (f.constrFlag[static_cast<std::size_t>(k - 1)] == -1) {
      if (!f.file[5].readInts(e, rec.data(), f.nodeLength)) {
        merror = kErrScratchIo;
        return;
      }
      n = std::clamp(rec[1], 0, 40);
      for (int i = 1; i <= n; ++i) nodes[i - 1] = rec[static_cast<std::size_t>(3 + i)];
    } else {
      n = s.nnodel(e);
      for (int i = 1; i <= n; ++i) nodes[i - 1] = s.lnodt(e, i);
    }
    if (!f.readRecord(12, e, sol.data(), static_cast<long>(n) * ndofn)) {
      merror = kErrScratchIo;
      return;
    }
    for (int i = 1; i <= n; ++i) {
      const int p = nodes[i - 1];
      if (p < 1 || p > npoin) continue;
      // Same order as the destination record, all nodes for d = 1 first. A node shared by elements
      // is simply written again.
      for (int d = 1; d <= ndofn; ++d) U(p, d) = sol[static_cast<std::size_t>(i + n * (d - 1) - 1)];
    }
  }
  // Evaluated only after all elements are scattered, so that the master values are there. With
  // constant 0.5, coefficient 2 and a master value of 1.5 the node gets 3.5.
  for (const Row& r : rows) {
    if (r.node < 1 || r.node > npoin || r.dof < 1 || r.dof > ndofn) continue;
    double v = r.cst;
    for (int t = 0; t < r.nst; ++t) {
      if (r.mnode[static_cast<std::size_t>(t)] >= 1 && r.mnode[static_cast<std::size_t>(t)] <= npoin)
        v += r.coef[static_cast<std::size_t>(t)] * U(r.mnode[static_cast<std::size_t>(t)], r.mdof[static_cast<std::size_t>(t)]);
    }
    U(r.node, r.dof) = v;
  }
  for (int i = 1; i <= npoin; ++i) {
    // Nodes that no element and no row has set go out as 0.
    s.dplan(1, i) = U(i, 1);
    s.dplan(2, i) = U(i, 2);
  }
}

}  // namespace kolvex
