// The frontal elimination: element matrices are assembled into the front and
// the variables that leave the front are eliminated, their equations streamed
// to scratch file 10. A front that does not fit in the work buffer is held in
// column partitions paged through scratch file 11.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/RunFiles.h"
#include "frontal/Frontal.h"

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

// The equation area: equations appended back to back, full pages written out.
class EquationWriter {
 public:
  EquationWriter(kestor::RecordFile& out, long areaQ) : file_(out), area_(static_cast<std::size_t>(areaQ), 0.0) {}
  bool put(double v) {
    if (fill_ == area_.size() && !flush(false)) return false;
    area_[fill_++] = v;
    ++words_;
    return true;
  }
  bool flush(bool all) {
    const long full = static_cast<long>(fill_) / kPage;
    const long count = all ? (static_cast<long>(fill_) + kPage - 1) / kPage : full;
    if (all) std::fill(area_.begin() + static_cast<long>(fill_), area_.begin() + count * kPage, 0.0);
    if (count > 0 && !transfer_pages(file_, 2, pages_ + 1, count, area_.data())) return false;
    pages_ += count;
    const std::size_t moved = static_cast<std::size_t>(count * kPage);
    if (all || moved >= fill_) {
      fill_ = 0;
    } else {
      std::copy(area_.begin() + static_cast<long>(moved), area_.begin() + static_cast<long>(fill_), area_.begin());
      fill_ -= moved;
    }
    return true;
  }
  long pages() const { return pages_; }
  long words() const { return words_; }

 private:
  kestor::RecordFile& file_;
  std::vector<double> area_;
  std::size_t fill_ = 0;
  long pages_ = 0;
  long words_ = 0;
};

void bufferError(Solver& s, long need, long avail) {
  s.sum.empty();
  s.sum.line(" ERROR IN SUB SFRONT - 1 - check front or ifw");
  s.sum.empty();
  s.sum.line(" *** ERROR IN FRONT:");
  s.sum.line(" NOT ENOUGH BUFFER SPACE ;NEEDED:" + fmtI(need, 5) + " AVAIL.:" + fmtI(avail, 5));
  stop_console(s);
}

void ioError(Solver& s, int& merror) {
  merror = kErrScratchIo;
  s.sum.empty();
  s.sum.line(" ERROR WHILE READING OR WRITING A SCRATCH FILE OF THE SOLVER - SFRONT");
  s.sum.empty();
  stop_console(s);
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
    s.sum.empty();
    s.sum.line(" ERROR IN SUB SFRONT - 2 - check ");
    s.sum.empty();
    s.sum.line(" *** ERROR IN FRONT:");
    s.sum.line(" MAX NUMBER OF PARTITIONS" + fmtI(kMaxPartitions, 5) + " EXCEEDED");
    stop_console(s);
    return;
  }
  f.npart = static_cast<int>(bounds.size()) - 1;
  f.partitionWrites = 0;
  FrontMatrix front(f.file[11], bounds, F, f.partitionWrites);
  EquationWriter out(f.file[10], Q);

  std::vector<int> poscode(static_cast<std::size_t>(f.mxfron) + 1, 0);
  std::vector<double> emat(static_cast<std::size_t>(E), 0.0), eq(static_cast<std::size_t>(m) + 2, 0.0);
  std::vector<int> dest(static_cast<std::size_t>(f.mevab) + 2, 0);
  std::vector<int> elim;
  int L = 0;
  for (int k = 1; k <= f.nelem; ++k) {
    const int e = s.nfront(k);
    report_progress(s, k, f.nelem, s.istep, s.nstep);
    if (!f.file[9].readInts(e, dest.data(), f.mevab + 2)) return ioError(s, merror);
    const int v = std::clamp(dest[1], 0, f.mevab);
    kestor::RecordFile& mfile = f.constrFlag[static_cast<std::size_t>(k - 1)] != 0 ? f.file[6] : f.file[2];
    if (!mfile.readReals(e, emat.data(), static_cast<long>(v) * (v + 1) / 2)) return ioError(s, merror);

    int pos[64];
    elim.clear();
    for (int b = 1; b <= v; ++b) {
      const int t = dest[static_cast<std::size_t>(b + 1)];
      pos[b - 1] = 0;
      if (t == 0) continue;
      const int p = t <= -10001 ? -(t + 10000) : std::abs(t);
      if (p > f.mxfron || p > m) {
        merror = kErrFrontWidth;
        s.sum.empty();
        s.sum.line(" ERROR IN SUB SFRONT - 3 - check ");
        s.sum.empty();
        s.sum.line(" *** ERROR IN FRONT:");
        s.sum.line(" FRONT WIDTH (" + fmtI(p, 5) + ") EXCEEDS ALLOWABLE (" + fmtI(f.mxfron, 5) + ")");
        stop_console(s);
        return;
      }
      pos[b - 1] = p;
      L = std::max(L, p);
      poscode[static_cast<std::size_t>(p)] = t;
      if (t < 0) elim.push_back(p);
    }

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
          const int hi = std::max(a, b), lo = std::min(a, b);
          col[r - 1] += emat[static_cast<std::size_t>(static_cast<long>(hi) * (hi - 1) / 2 + lo - 1)];
        }
      }
    }

    // Eliminations, highest position first.
    std::sort(elim.begin(), elim.end(), std::greater<int>());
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
        if (std::fabs(d) < kZeroPivot) {
          merror = kErrZeroPivot;
          s.sum.empty();
          s.sum.line(" ERROR IN SUB SFRONT - 4 - check ");
          s.sum.empty();
          s.sum.line(" *** ERROR IN FRONT:");
          s.sum.empty();
          s.sum.line("SINGULARITY: THE SOLUTION IS STOPPED IN SFRONT -");
          s.sum.line(" ZERO PIVOT AT ELEMENT" + fmtI(e, 5) + "  VARIABLE = " + fmtI(count, 5));
          stop_console(s);
          return;
        }
        if (d < 0.0 && merror == 0) {
          merror = kErrNegativePivot;
          s.sum.empty();
          s.sum.line(" ERROR IN SUB SFRONT - 4 - check ");
          s.sum.empty();
          s.sum.line(" *** ERROR IN FRONT:");
          s.sum.line(" NEGATIVE PIVOT (" + fmtE(d, 15, 3) + ") AT ELEMENT" + fmtI(e, 5) + "   VARIABLE =" +
                     fmtI(count, 5));
        }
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
      for (int i = 1; i <= L; ++i) {
        if (!out.put(eq[static_cast<std::size_t>(i)])) return ioError(s, merror);
        eq[static_cast<std::size_t>(i)] = 0.0;
      }
      if (!out.put(qp) || !out.put(L)) return ioError(s, merror);
      poscode[static_cast<std::size_t>(qp)] = 0;
      if (qp == L) {
        while (L > 0 && poscode[static_cast<std::size_t>(L)] == 0) --L;
      }
    }
  }
  if (!out.flush(true)) return ioError(s, merror);
  f.npgeq = static_cast<int>(out.pages());
  f.eqWords = out.words();
}

}  // namespace kolvex
