// The frontal elimination: element matrices are assembled into the front and
// the variables that leave the front are eliminated, their equations streamed
// to scratch file 10 and reducing the right-hand side as they are made. A front
// that does not fit in the work buffer is held in column partitions paged
// through scratch file 11.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "base/RunFiles.h"
#include "frontal/EquationWriter.h"
#include "frontal/Forward.h"
#include "frontal/FrontTeam.h"
#include "frontal/FrontUpdate.h"
#include "frontal/Frontal.h"
#include "frontal/RecordBlocks.h"

namespace kolvex {

namespace {

constexpr double kZeroPivot = 9.999999682655225e-21;
constexpr int kMaxPartitions = 50;

// The upper triangle of the front, by columns, one partition in memory.
class FrontMatrix {
 public:
  FrontMatrix(kestor::RecordFile& paging, const std::vector<int>& bounds, long areaF, long& writes)
      : file_(paging), b_(bounds), area_(static_cast<std::size_t>(areaF), 0.0), status_(bounds.size(), 0),
        pages_(areaF / kPage), writes_(writes) {}

  int npart() const { return static_cast<int>(b_.size()) - 1; }
  int first(int j) const { return b_[static_cast<std::size_t>(j - 1)] + 1; }
  int last(int j) const { return b_[static_cast<std::size_t>(j)]; }
  int partitionOf(int c) const {
    int j = 1;
    while (j < npart() && c > last(j)) ++j;
    return j;
  }
  bool swapIn(int j) {
    if (j == cur_) return true;
    if (npart() > 1) {
      if (!transfer_pages(file_, 2, static_cast<long>(cur_ - 1) * pages_ + 1, pages_, area_.data())) return false;
      writes_ += pages_;
      status_[static_cast<std::size_t>(cur_)] = 1;
    }
    if (status_[static_cast<std::size_t>(j)] == 0) {
      std::fill(area_.begin(), area_.end(), 0.0);
    } else if (!transfer_pages(file_, 1, static_cast<long>(j - 1) * pages_ + 1, pages_, area_.data())) {
      return false;
    }
    cur_ = j;
    return true;
  }
  // Column c (rows 1..c) of the partition in memory.
  double* column(int c) {
    const long p0 = first(cur_), d = c - p0;
    return area_.data() + d * (d + 1) / 2 + (p0 - 1) * d;
  }

 private:
  kestor::RecordFile& file_;
  std::vector<int> b_;
  std::vector<double> area_;
  std::vector<int> status_;
  long pages_;
  long& writes_;
  int cur_ = 1;
};

// The head of an error of the elimination in the summary: the routine's line and the front's.
void frontError(Solver& s, const std::string& routineLine) {
  s.sum.empty();
  s.sum.line(routineLine);
  s.sum.empty();
  s.sum.line(" *** ERROR IN FRONT:");
}

void bufferError(Solver& s, long need, long avail) {
  frontError(s, " ERROR IN SUB SFRONT - 1 - check front or ifw");
  s.sum.line(" NOT ENOUGH BUFFER SPACE ;NEEDED:" + fmtI(need, 5) + " AVAIL.:" + fmtI(avail, 5));
  stop_console(s);
}

bool ioError(Solver& s, int& merror) {
  scratch_io_error(s, merror, " ERROR WHILE READING OR WRITING A SCRATCH FILE OF THE SOLVER - SFRONT");
  return false;
}

// Checks a pivot of a free variable; false after a zero pivot (the step stops).
// Every negative pivot is named; the elimination goes on over it and the step
// stops once the elimination is through.
bool pivotCheck(Solver& s, double d, int e, int count, int& merror) {
  if (std::fabs(d) < kZeroPivot) {
    merror = kErrZeroPivot;
    frontError(s, " ERROR IN SUB SFRONT - 4 - check ");
    s.sum.empty();
    s.sum.line("SINGULARITY: THE SOLUTION IS STOPPED IN SFRONT -");
    s.sum.line(" ZERO PIVOT AT ELEMENT" + fmtI(e, 5) + "  VARIABLE = " + fmtI(count, 5));
    stop_console(s);
    return false;
  }
  if (d < 0.0) {
    merror = kErrNegativePivot;
    frontError(s, " ERROR IN SUB SFRONT - 4 - check ");
    s.sum.line(" NEGATIVE PIVOT (" + fmtE(d, 15, 3) + ") AT ELEMENT" + fmtI(e, 5) + "   VARIABLE =" + fmtI(count, 5));
  }
  return true;
}

// One element as the elimination takes it: its destinations, matrix and front positions.
constexpr int kMaxElementVariables = 64;
// Pending pivots that start a sweep over the front, and the least sweep (pairs
// of multiply and subtract) worth sharing with a second core.
constexpr int kBatchPivots = 48;
constexpr double kTeamWork = 2.0e6;

struct ElementIn {
  int e = 0, v = 0;
  int pos[kMaxElementVariables];
  std::vector<int> dest;
  std::vector<double> emat;
  std::vector<int> elim;  // positions eliminated after the element, highest first
};

// Reads element k's destination record and matrix, and enters its variables in
// the position codes; L grows to the highest position. False after an error.
bool readElement(Solver& s, FrontState& f, RecordBlocks& matrices, int k, long m, ElementIn& in,
                 std::vector<int>& poscode, int& L, int& merror) {
  in.e = s.nfront(k);
  if (!f.readDestination(in.e, in.dest.data(), f.mevab + 2)) {
    ioError(s, merror);
    return false;
  }
  in.v = std::clamp(in.dest[1], 0, f.mevab);
  if (in.v > kMaxElementVariables) {
    merror = kErrFrontWidth;
    frontError(s, " ERROR IN SUB SFRONT - 3 - check ");
    s.sum.line(" TOO MANY ELEMENT VARIABLES (" + fmtI(in.v, 5) + ") AT ELEMENT" + fmtI(in.e, 5));
    stop_console(s);
    return false;
  }
  const int mfile = f.constrFlag[static_cast<std::size_t>(k - 1)] != 0 ? 6 : 2;
  const long values = static_cast<long>(in.v) * (in.v + 1) / 2;
  const bool read = mfile == 2 && !f.held[2].held() ? matrices.read(in.e, in.emat.data(), values)
                                                     : f.readRecord(mfile, in.e, in.emat.data(), values);
  if (!read) {
    ioError(s, merror);
    return false;
  }
  in.elim.clear();
  for (int b = 1; b <= in.v; ++b) {
    const int t = in.dest[static_cast<std::size_t>(b + 1)];
    in.pos[b - 1] = 0;
    if (t == 0) continue;
    const int p = t <= -10001 ? -(t + 10000) : std::abs(t);
    if (p > f.mxfron || p > m) {
      merror = kErrFrontWidth;
      frontError(s, " ERROR IN SUB SFRONT - 3 - check ");
      s.sum.line(" FRONT WIDTH (" + fmtI(p, 5) + ") EXCEEDS ALLOWABLE (" + fmtI(f.mxfron, 5) + ")");
      stop_console(s);
      return false;
    }
    in.pos[b - 1] = p;
    L = std::max(L, p);
    poscode[static_cast<std::size_t>(p)] = t;
    if (t < 0) in.elim.push_back(p);
  }
  std::sort(in.elim.begin(), in.elim.end(), std::greater<int>());
  return true;
}

// Whether a large front update goes to both cores: measured, since a second
// core that other work keeps busy makes sharing slower than one core alone.
// Trial runs of each way alternate now and then; the faster way per unit of
// work is taken in between.
class ShareChoice {
 public:
  bool share() {
    const long phase = count_ % kPeriod;
    if (phase < kTrial) return false;
    if (phase < 2 * kTrial) return true;
    return shareFaster_;
  }
  void record(bool shared, std::chrono::steady_clock::duration took, double work) {
    const long phase = count_ % kPeriod;
    if (phase < 2 * kTrial) {
      const double perWork = std::chrono::duration<double>(took).count() / work;
      (shared ? sharedTime_ : soloTime_) += perWork;
      if (phase == 2 * kTrial - 1) {
        shareFaster_ = sharedTime_ < soloTime_;
        sharedTime_ = soloTime_ = 0.0;
      }
    }
    ++count_;
  }

 private:
  static constexpr long kTrial = 8, kPeriod = 400;
  long count_ = 0;
  double soloTime_ = 0.0, sharedTime_ = 0.0;
  bool shareFaster_ = false;
};

// Element entry (a, b) of the packed matrix.
double elementEntry(const ElementIn& in, int a, int b) {
  const int hi = std::max(a, b), lo = std::min(a, b);
  return in.emat[static_cast<std::size_t>(static_cast<long>(hi) * (hi - 1) / 2 + lo - 1)];
}

// The whole front in memory. The eliminated equations are those of the one
// pivot after the other elimination; the front itself takes their updates in
// batches: the pivots of several elements are kept pending and applied in one
// sweep over the front's columns (shared with a second core when the sweep is
// large), and a pivot's row is the held row less the pending pivots' terms.
bool eliminateInCore(Solver& s, FrontState& f, long m, long areaF, EquationWriter& out, ForwardReduction& fw,
                     int& merror) {
  auto& front = f.frontArea;
  front.assign(static_cast<std::size_t>(areaF), 0.0);
  auto at = [&](int a, int c) -> double& {
    return front[static_cast<std::size_t>(static_cast<long>(c) * (c - 1) / 2 + a - 1)];
  };
  std::vector<int> poscode(static_cast<std::size_t>(f.mxfron) + 1, 0);
  const std::size_t stride = static_cast<std::size_t>(m) + 1;
  std::vector<double> pending(2 * stride * kMaxBlockPivots, 0.0), row(stride, 0.0);
  std::vector<int> dirty(kMaxBlockPivots, 0);  // per pending slot: the width its row and scaled row were filled to
  RecordBlocks matrices(f.file[2], f.nelem);
  ElementIn in;
  in.dest.assign(static_cast<std::size_t>(f.mevab) + 2, 0);
  in.emat.assign(static_cast<std::size_t>(f.mevab) * (f.mevab + 1) / 2, 0.0);
  FrontTeam team;
  FrontSweep sweep;
  PivotBlock block;
  int L = 0, reach = 0;  // reach: highest column the pending pivots touch

  ShareChoice choice;
  auto applyPending = [&]() {
    const double work = 0.5 * reach * static_cast<double>(reach) * block.count;
    const bool large = team.size() > 1 && work > kTeamWork;
    const auto start = std::chrono::steady_clock::now();
    const bool shared = large && choice.share();
    if (shared) {
      sweep.prepare(block, reach);
      team.run([&](int) { sweep.work(front.data()); });
    } else {
      front_update(front.data(), 1, reach, block);
    }
    if (large) choice.record(shared, std::chrono::steady_clock::now() - start, work);
    block.count = 0;
    reach = 0;
  };

  for (int k = 1; k <= f.nelem; ++k) {
    report_progress(s, k, f.nelem, s.istep, s.nstep);
    if (!readElement(s, f, matrices, k, m, in, poscode, L, merror)) return false;
    if (!fw.element(k, in.e, in.dest.data(), in.v)) return ioError(s, merror);
    for (int b = 1; b <= in.v; ++b) {
      const int c = in.pos[b - 1];
      if (c == 0) continue;
      for (int a = 1; a <= in.v; ++a) {
        const int r = in.pos[a - 1];
        if (r == 0 || r > c) continue;
        at(r, c) += elementEntry(in, a, b);
      }
    }
    const int n = static_cast<int>(in.elim.size());
    if (n == 0) continue;
    if (block.count + n > kMaxBlockPivots) applyPending();
    const int L0 = L;
    for (int i = 0; i < n; ++i) {
      const int q = in.elim[static_cast<std::size_t>(i)];
      const int Li = L;
      const bool free = poscode[static_cast<std::size_t>(q)] > -10001;
      // A free pivot's row is taken straight into its pending slot, a prescribed one's into the row buffer.
      double* __restrict w =
          free ? pending.data() + 2 * stride * static_cast<std::size_t>(block.count) : row.data();
      // The pivot's row as the one-at-a-time elimination holds it, then out of the front.
      // (Its row crosses every later column: each entry is read and cleared in one visit,
      // the entries some columns ahead fetched while the earlier ones are taken.)
      std::copy(&at(1, q), &at(1, q) + q, w);
      std::fill(&at(1, q), &at(1, q) + q, 0.0);
      take_front_row(front.data(), q, Li, L0, w);
      pending_terms(w, q, Li, block);
      for (int p = 0; p < block.count; ++p) {
        const_cast<double*>(block.row[p])[q - 1] = 0.0;
        const_cast<double*>(block.scaled[p])[q - 1] = 0.0;
      }
      if (free) {
        const double d = w[q - 1];
        if (!pivotCheck(s, d, in.e, i + 1, merror)) return false;
        double* __restrict sc = w + stride;
        // Beyond its width a pending row reads as zeros: clear what an earlier row left there.
        int& was = dirty[static_cast<std::size_t>(block.count)];
        if (was > Li) {
          std::fill(w + Li, w + was, 0.0);
          std::fill(sc + Li, sc + was, 0.0);
        }
        was = Li;
        if (!out.append(w, Li) || !out.put(q) || !out.put(Li)) return ioError(s, merror);
        fw.reduce(w, q, Li);
        w[q - 1] = 0.0;
        scale_row(sc, w, Li, d);
        block.row[block.count] = w;
        block.scaled[block.count] = sc;
        block.width[block.count] = Li;
        ++block.count;
        reach = std::max(reach, Li);
      } else {
        if (!out.append(w, Li) || !out.put(q) || !out.put(Li)) return ioError(s, merror);
        fw.reduce(w, q, Li);
      }
      poscode[static_cast<std::size_t>(q)] = 0;
      if (q == L) {
        while (L > 0 && poscode[static_cast<std::size_t>(L)] == 0) --L;
      }
    }
    if (block.count >= kBatchPivots) applyPending();
  }
  return true;
}

}  // namespace

bool front_partitions(long areaF, int maxfr, std::vector<int>& bounds) {
  bounds.assign(1, 0);
  if (maxfr <= 0) {
    bounds.push_back(0);
    return true;
  }
  for (int j = 1; j <= kMaxPartitions; ++j) {
    const int b = bounds.back();
    const int u = 2 * b + 1;
    const float twoF = static_cast<float>(2 * areaF);
    const float hu = 0.5f * static_cast<float>(u);
    const float room = std::sqrt(twoF + hu * hu) - hu;
    int next = b + static_cast<int>(room);
    if (next >= maxfr) {
      bounds.push_back(maxfr);
      return true;
    }
    bounds.push_back(next);
  }
  return false;
}

namespace {

// The front in column partitions, paged through scratch file 11.
bool eliminatePaged(Solver& s, FrontState& f, long m, const std::vector<int>& bounds, long F, EquationWriter& out,
                    ForwardReduction& fw, int& merror) {
  FrontMatrix front(f.file[11], bounds, F, f.partitionWrites);
  std::vector<int> poscode(static_cast<std::size_t>(f.mxfron) + 1, 0);
  std::vector<double> eq(static_cast<std::size_t>(m) + 2, 0.0);
  RecordBlocks matrices(f.file[2], f.nelem);
  ElementIn in;
  in.dest.assign(static_cast<std::size_t>(f.mevab) + 2, 0);
  in.emat.assign(static_cast<std::size_t>(f.mevab) * (f.mevab + 1) / 2, 0.0);
  int L = 0;
  for (int k = 1; k <= f.nelem; ++k) {
    report_progress(s, k, f.nelem, s.istep, s.nstep);
    if (!readElement(s, f, matrices, k, m, in, poscode, L, merror)) return false;
    if (!fw.element(k, in.e, in.dest.data(), in.v)) return ioError(s, merror);
    const int v = in.v;
    const int* pos = in.pos;
    const int e = in.e;
    std::vector<int>& elim = in.elim;

    // Assembly, partition by partition from the top.
    for (int j = front.npart(); j >= 1; --j) {
      const int p0 = front.first(j), p1 = front.last(j);
      bool loaded = false;
      for (int b = 1; b <= v; ++b) {
        const int c = pos[b - 1];
        if (c < p0 || c > p1) continue;
        if (!loaded) {
          if (!front.swapIn(j)) return ioError(s, merror);
          loaded = true;
        }
        double* col = front.column(c);
        for (int a = 1; a <= v; ++a) {
          const int r = pos[a - 1];
          if (r == 0 || r > c) continue;
          col[r - 1] += elementEntry(in, a, b);
        }
      }
    }

    // Eliminations, highest position first.
    int count = 0;
    for (int qp : elim) {
      ++count;
      const bool prescribed = poscode[static_cast<std::size_t>(qp)] <= -10001;
      const int jq = front.partitionOf(qp);
      const int jl = front.partitionOf(L);
      // Row and column of the pivot out of the front.
      for (int j = jl; j >= jq; --j) {
        if (!front.swapIn(j)) return ioError(s, merror);
        const int p0 = front.first(j), p1 = std::min(front.last(j), L);
        for (int c = std::max(p0, qp); c <= p1; ++c) {
          double* col = front.column(c);
          if (c == qp) {
            for (int i = 1; i <= qp; ++i) {
              eq[static_cast<std::size_t>(i)] = col[i - 1];
              col[i - 1] = 0.0;
            }
          } else {
            eq[static_cast<std::size_t>(c)] = col[qp - 1];
            col[qp - 1] = 0.0;
          }
        }
      }
      const double d = eq[static_cast<std::size_t>(qp)];
      if (!prescribed) {
        if (!pivotCheck(s, d, e, count, merror)) return false;
        // Elimination over every partition up to L, the one in memory first.
        const double pivot = d;
        eq[static_cast<std::size_t>(qp)] = 0.0;
        int order[kMaxPartitions];
        int no = 0;
        for (int j = jq; j <= jl; ++j) order[no++] = j;
        for (int j = jq - 1; j >= 1; --j) order[no++] = j;
        for (int o = 0; o < no; ++o) {
          const int j = order[o];
          const int p0 = front.first(j), p1 = std::min(front.last(j), L);
          bool any = false;
          for (int c = p0; c <= p1 && !any; ++c) any = eq[static_cast<std::size_t>(c)] != 0.0;
          if (!any) continue;
          if (!front.swapIn(j)) return ioError(s, merror);
          for (int c = p0; c <= p1; ++c) {
            const double ec = eq[static_cast<std::size_t>(c)];
            if (ec == 0.0) continue;
            const double factor = ec / pivot;
            double* __restrict col = front.column(c);
            const double* __restrict er = eq.data() + 1;
#pragma GCC ivdep
            for (int i = 0; i < c; ++i) col[i] -= factor * er[i];
          }
        }
        eq[static_cast<std::size_t>(qp)] = pivot;
      }
      if (!out.append(eq.data() + 1, L) || !out.put(qp) || !out.put(L)) return ioError(s, merror);
      fw.reduce(eq.data() + 1, qp, L);
      std::fill(eq.begin() + 1, eq.begin() + 1 + L, 0.0);
      poscode[static_cast<std::size_t>(qp)] = 0;
      if (qp == L) {
        while (L > 0 && poscode[static_cast<std::size_t>(L)] == 0) --L;
      }
    }
  }
  return true;
}

}  // namespace

void SFRONT(Solver& s, FrontState& f, int& merror) {
  merror = 0;
  const long P = kPage, m = f.maxfr;
  const long E = static_cast<long>(f.mevab) * (f.mevab + 1) / 2;
  const long buflen = f.buflen;
  const long g = std::max(m + 2, 2 * P);
  long fp = (m * (m + 1) / 2) / P + 1;
  long F = fp * P, q = 0;
  if (buflen < g + F + E) {
    fp = ((buflen - E) / 2) / P;
    F = fp * P;
    q = std::max(fp, 2L);
  } else {
    q = (buflen - E - F) / P;
  }
  const long Q = q * P;
  if (buflen < Q + F + E) {
    merror = kErrFrontBuffer;
    bufferError(s, Q + F + E, buflen);
    return;
  }
  std::vector<int> bounds;
  if (!front_partitions(F, static_cast<int>(m), bounds)) {
    merror = kErrFrontPartitions;
    frontError(s, " ERROR IN SUB SFRONT - 2 - check ");
    s.sum.line(" MAX NUMBER OF PARTITIONS" + fmtI(kMaxPartitions, 5) + " EXCEEDED");
    stop_console(s);
    return;
  }
  f.npart = static_cast<int>(bounds.size()) - 1;
  f.partitionWrites = 0;
  EquationWriter out(f.file[10], Q, f.stream, static_cast<long>(f.neqns) * (m + 2),
                     f.streamWriter && usable_cores() > 1);
  ForwardReduction fw(f, m);
  const bool done = f.npart == 1 ? eliminateInCore(s, f, m, F, out, fw, merror)
                                  : eliminatePaged(s, f, m, bounds, F, out, fw, merror);
  if (!done) return;
  if (!out.finish(f)) {
    ioError(s, merror);
    return;
  }
  f.streamPageWrites = f.streamInMemory ? 0 : out.pages();
  f.npgeq = static_cast<int>(out.pages());
  f.eqWords = out.words();
}

}  // namespace kolvex
