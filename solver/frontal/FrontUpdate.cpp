#include "frontal/FrontUpdate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace kolvex {

namespace {

typedef double Four __attribute__((vector_size(32)));

// On x86-64 the kernels are built twice, with and without AVX2/FMA, and the loader picks one
// (the column sweep has a third build for AVX-512, chosen at its first call).
#if defined(__x86_64__)
#define FRONT_UPDATE_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define FRONT_UPDATE_CLONES
#endif

// Rows of a register block: three vectors of four.
constexpr int kRows = 12;

// By reference: a vector passed by value would take a different call convention in each build.
__attribute__((always_inline)) inline void load(Four& v, const double* p) { std::memcpy(&v, p, sizeof v); }
__attribute__((always_inline)) inline void store(double* p, const Four& v) { std::memcpy(p, &v, sizeof v); }

// Twelve rows of NC columns: c[j][i] -= f[t * 4 + j] r[t * 12 + i] for t = 0, 1, ...
// (the terms of each entry in pivot order, by fused multiply-add where the
// machine has it). Columns 4 to 7 take their factors groupStride further on.
template <int NC>
__attribute__((always_inline)) inline void block12(double* const* c, int terms, const double* __restrict r,
                                                   const double* __restrict f, long groupStride = 0) {
  Four v[NC][3];
  for (int j = 0; j < NC; ++j) {
    load(v[j][0], c[j]);
    load(v[j][1], c[j] + 4);
    load(v[j][2], c[j] + 8);
  }
  for (int t = 0; t < terms; ++t, r += kRows, f += 4) {
    Four x0, x1, x2;
    load(x0, r);
    load(x1, r + 4);
    load(x2, r + 8);
    for (int j = 0; j < NC; ++j) {
      const double ft = f[(j / 4) * groupStride + j % 4];
      v[j][0] -= ft * x0;
      v[j][1] -= ft * x1;
      v[j][2] -= ft * x2;
    }
  }
  for (int j = 0; j < NC; ++j) {
    store(c[j], v[j][0]);
    store(c[j] + 4, v[j][1]);
    store(c[j] + 8, v[j][2]);
  }
}

// Rows a .. n - 1 (from 0) of one column, a a multiple of twelve: fours, then
// one at a time (a four never straddles two blocks of the panel).
__attribute__((always_inline)) inline void columnTail(double* col, int a, int n, int terms,
                                                      const double* __restrict panel, long blockSize,
                                                      const double* __restrict f) {
  for (; a + 4 <= n; a += 4) {
    const double* r = panel + (a / kRows) * blockSize + a % kRows;
    Four v;
    load(v, col + a);
    for (int t = 0; t < terms; ++t) {
      Four x;
      load(x, r + kRows * t);
      v -= f[4 * t] * x;
    }
    store(col + a, v);
  }
  if (a < n) {
    // The last one to three rows through a four of their own, so that each
    // entry takes its terms as the others do (a plain loop gets vectorised
    // into products and sums rounded apart). The lanes beyond them read what
    // follows in the panel and are dropped.
    const double* r = panel + (a / kRows) * blockSize + a % kRows;
    double rest[4] = {0.0, 0.0, 0.0, 0.0};
    std::copy(col + a, col + n, rest);
    Four v;
    load(v, rest);
    for (int t = 0; t < terms; ++t) {
      Four x;
      load(x, r + kRows * t);
      v -= f[4 * t] * x;
    }
    store(rest, v);
    std::copy(rest, rest + (n - a), col + a);
  }
}

// Rows a .. of NC columns of c, c + 1, ... rows (a a multiple of twelve, below
// the columns' whole blocks): copied into register blocks of twelve rows,
// updated as the whole blocks are (the rows beyond a column's end read zeros
// and are dropped), and copied back. Each entry takes the same terms in the
// same order as one row at a time would give it.
template <int NC>
__attribute__((always_inline)) inline void blockTail(double* const* cols, int a, int c, int terms,
                                                     const double* __restrict panel, long blockSize,
                                                     const double* __restrict f, long groupStride = 0) {
  for (; a < c + NC - 1; a += kRows) {
    double rest[NC][kRows];
    double* at[NC];
    for (int j = 0; j < NC; ++j) {
      const int n = std::clamp(c + j - a, 0, kRows);
      std::copy(cols[j] + a, cols[j] + a + n, rest[j]);
      std::fill(rest[j] + n, rest[j] + kRows, 0.0);
      at[j] = rest[j];
    }
    block12<NC>(at, terms, panel + (a / kRows) * blockSize, f, groupStride);
    for (int j = 0; j < NC; ++j) {
      const int n = std::clamp(c + j - a, 0, kRows);
      std::copy(rest[j], rest[j] + n, cols[j] + a);
    }
  }
}

// Columns c0 .. c1 (from 1) of the packed triangle, rows 1 .. c of column c,
// four columns at a time down all their rows. panel: rows in blocks of twelve,
// each block term after term; factors: per group of four columns, term after
// term, the four columns' factors together.
__attribute__((always_inline)) inline void columnsByFour(double* front, int c0, int c1, int terms,
                                                         const double* __restrict panel,
                                                         const double* __restrict factors) {
  auto column = [&](int c) { return front + static_cast<long>(c) * (c - 1) / 2; };
  const long blockSize = static_cast<long>(kRows) * terms;
  for (int c = c0; c <= c1; c += 4) {
    const int nc = std::min(4, c1 - c + 1);
    const double* f = factors + static_cast<long>((c - c0) / 4) * 4 * terms;
    double* cols[4] = {column(c), nc > 1 ? column(c + 1) : nullptr, nc > 2 ? column(c + 2) : nullptr,
                       nc > 3 ? column(c + 3) : nullptr};
    // Whole blocks of twelve rows that every column of the group holds.
    const int whole = c / kRows;
    for (int b = 0; b < whole; ++b) {
      const double* r = panel + b * blockSize;
      double* at[4] = {cols[0] + kRows * b, cols[1] ? cols[1] + kRows * b : nullptr,
                       cols[2] ? cols[2] + kRows * b : nullptr, cols[3] ? cols[3] + kRows * b : nullptr};
      if (nc == 4) {
        block12<4>(at, terms, r, f);
      } else {
        for (int j = 0; j < nc; ++j) {
          // One column: its factors stay four apart.
          Four v[3];
          load(v[0], at[j]);
          load(v[1], at[j] + 4);
          load(v[2], at[j] + 8);
          for (int t = 0; t < terms; ++t) {
            Four x0, x1, x2;
            load(x0, r + kRows * t);
            load(x1, r + kRows * t + 4);
            load(x2, r + kRows * t + 8);
            const double ft = f[4 * t + j];
            v[0] -= ft * x0;
            v[1] -= ft * x1;
            v[2] -= ft * x2;
          }
          store(at[j], v[0]);
          store(at[j] + 4, v[1]);
          store(at[j] + 8, v[2]);
        }
      }
    }
    // The rest of each column, below the whole blocks.
    const int a = whole * kRows;
    if (nc == 4) {
      blockTail<4>(cols, a, c, terms, panel, blockSize, f);
    } else {
      for (int j = 0; j < nc; ++j) {
        columnTail(cols[j], a, c + j, terms, panel, blockSize, f + j);
      }
    }
  }
}

FRONT_UPDATE_CLONES void updateByFour(double* front, int c0, int c1, int terms, const double* __restrict panel,
                                      const double* __restrict factors) {
  columnsByFour(front, c0, c1, terms, panel, factors);
}

#if defined(__x86_64__)
// Where the machine has AVX-512 (thirty-two vector registers), eight columns
// at a time: each row value read serves eight columns. Every entry takes the
// same fused multiply-adds in the same order as in the blocks of four.
__attribute__((target("arch=x86-64-v4"))) void updateByEight(double* front, int c0, int c1, int terms,
                                                              const double* __restrict panel,
                                                              const double* __restrict factors) {
  auto column = [&](int c) { return front + static_cast<long>(c) * (c - 1) / 2; };
  const long blockSize = static_cast<long>(kRows) * terms, groupStride = 4L * terms;
  int c = c0;
  for (; c + 7 <= c1; c += 8) {
    const double* f = factors + static_cast<long>((c - c0) / 4) * groupStride;
    double* cols[8];
    for (int j = 0; j < 8; ++j) cols[j] = column(c + j);
    const int whole = c / kRows;
    for (int b = 0; b < whole; ++b) {
      double* at[8];
      for (int j = 0; j < 8; ++j) at[j] = cols[j] + kRows * b;
      block12<8>(at, terms, panel + b * blockSize, f, groupStride);
    }
    blockTail<8>(cols, whole * kRows, c, terms, panel, blockSize, f, groupStride);
  }
  if (c <= c1) columnsByFour(front, c, c1, terms, panel, factors + static_cast<long>((c - c0) / 4) * groupStride);
}
#endif

// Columns c0 .. c1 of the front by one packed block, eight or four columns at a time.
void updateColumns(double* front, int c0, int c1, int terms, const double* __restrict panel,
                   const double* __restrict factors) {
#if defined(__x86_64__)
  static const bool eight = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                            __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (eight) return updateByEight(front, c0, c1, terms, panel, factors);
#endif
  updateByFour(front, c0, c1, terms, panel, factors);
}

// w[x] -= f[0] s[0][x]; w[x] -= f[1] s[1][x]; ... for x = lo .. hi - 1: sixteen
// entries kept in registers over all terms, then fours, then the last few one
// by one with a fused multiply-add, as the fours take them.
FRONT_UPDATE_CLONES void subtractTerms(double* __restrict w, int lo, int hi, int terms, const double* const* s,
                                       const double* __restrict f) {
  int x = lo;
  for (; x + 16 <= hi; x += 16) {
    Four v0, v1, v2, v3;
    load(v0, w + x);
    load(v1, w + x + 4);
    load(v2, w + x + 8);
    load(v3, w + x + 12);
    for (int t = 0; t < terms; ++t) {
      const double* st = s[t] + x;
      Four x0, x1, x2, x3;
      load(x0, st);
      load(x1, st + 4);
      load(x2, st + 8);
      load(x3, st + 12);
      const double ft = f[t];
      v0 -= ft * x0;
      v1 -= ft * x1;
      v2 -= ft * x2;
      v3 -= ft * x3;
    }
    store(w + x, v0);
    store(w + x + 4, v1);
    store(w + x + 8, v2);
    store(w + x + 12, v3);
  }
  for (; x + 4 <= hi; x += 4) {
    Four v;
    load(v, w + x);
    for (int t = 0; t < terms; ++t) {
      Four xs;
      load(xs, s[t] + x);
      v -= f[t] * xs;
    }
    store(w + x, v);
  }
  for (; x < hi; ++x) {
    double v = w[x];
    for (int t = 0; t < terms; ++t) v = std::fma(-f[t], s[t][x], v);
    w[x] = v;
  }
}

}  // namespace

namespace {

// The rows of every term in blocks of twelve rows (zero beyond the term's
// width), one extra block for the rows below the last whole one; the factors
// of columns c0 .. c1 (those of the pivots' scaled rows, zero beyond a pivot's
// width), four columns together term after term. Sized once, then filled a
// range of terms at a time.
void sizePack(int terms, int c0, int c1, std::vector<double>& panel, std::vector<double>& factors) {
  const int blocks = c1 / kRows + 2;
  panel.resize(static_cast<std::size_t>(blocks) * kRows * static_cast<std::size_t>(terms));
  const int groups = (c1 - c0) / 4 + 1;
  factors.resize(static_cast<std::size_t>(groups) * 4 * static_cast<std::size_t>(terms));
}

void packTerms(const PivotBlock& block, int c0, int c1, int t0, int t1, double* panel, double* factors) {
  const int terms = block.count;
  const int blocks = c1 / kRows + 2;
  const long blockSize = static_cast<long>(kRows) * terms;
  for (int t = t0; t < t1; ++t) {
    const double* row = block.row[t];
    const int n = std::min(block.width[t], c1);
    double* r = panel + kRows * t;
    for (int b = 0; b < blocks; ++b, r += blockSize) {
      const int a0 = b * kRows;
      if (a0 + kRows <= n) {
        std::memcpy(r, row + a0, kRows * sizeof(double));
      } else {
        const int m = std::max(0, n - a0);
        std::copy(row + a0, row + a0 + m, r);
        std::fill(r + m, r + kRows, 0.0);
      }
    }
  }
  // Every entry is written (zero for the columns beyond c1 that fill the last group).
  const int groups = (c1 - c0) / 4 + 1;
  for (int t = t0; t < t1; ++t) {
    const double* scaled = block.scaled[t];
    const int n = std::min(block.width[t], c1);
    double* f = factors + 4 * t;
    for (int g = 0; g < groups; ++g, f += 4L * terms) {
      for (int j = 0; j < 4; ++j) {
        const int c = c0 + 4 * g + j;
        f[j] = c <= n ? scaled[c - 1] : 0.0;
      }
    }
  }
}

}  // namespace

void front_update(double* front, int c0, int c1, const PivotBlock& block) {
  const int terms = block.count;
  if (terms <= 0 || c1 < c0) return;
  thread_local std::vector<double> panel, factors;
  sizePack(terms, c0, c1, panel, factors);
  packTerms(block, c0, c1, 0, terms, panel.data(), factors.data());
  updateColumns(front, c0, c1, terms, panel.data(), factors.data());
}

void FrontSweep::prepare(const PivotBlock& block, int reach) {
  block_ = &block;
  terms_ = block.count;
  reach_ = terms_ > 0 ? reach : 0;
  if (reach_ > 0) sizePack(terms_, 1, reach_, panel_, factors_);
  groups_ = (reach_ + 3) / 4;
  chunks_ = (groups_ + kChunkGroups - 1) / kChunkGroups;
  packs_ = reach_ > 0 ? (terms_ + kPackTerms - 1) / kPackTerms : 0;
  next_.store(0, std::memory_order_relaxed);
  nextPack_.store(0, std::memory_order_relaxed);
  packed_.store(0, std::memory_order_relaxed);
}

void FrontSweep::work(double* front) {
  // First the packing, a range of terms at a time, by whichever thread is
  // there (the other one may still be waking up); then the columns, once all
  // of it is packed.
  int mine = 0;
  for (;;) {
    const int i = nextPack_.fetch_add(1, std::memory_order_relaxed);
    if (i >= packs_) break;
    packTerms(*block_, 1, reach_, i * kPackTerms, std::min(terms_, (i + 1) * kPackTerms), panel_.data(),
              factors_.data());
    ++mine;
  }
  if (mine > 0) packed_.fetch_add(mine, std::memory_order_release);
  for (int spin = 0; packed_.load(std::memory_order_acquire) < packs_; ++spin) {
    // A few microseconds at most, unless the other thread lost its core.
    if (spin < 1000) {
#if defined(__x86_64__)
      __builtin_ia32_pause();
#endif
    } else {
      std::this_thread::yield();
    }
  }
  for (;;) {
    const int i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= chunks_) return;
    // Chunks from the last columns down: the longest first, so that the
    // shares end together.
    const int g1 = groups_ - i * kChunkGroups, g0 = std::max(0, g1 - kChunkGroups);
    const int c0 = 4 * g0 + 1, c1 = std::min(reach_, 4 * g1);
    updateColumns(front, c0, c1, terms_, panel_.data(), factors_.data() + static_cast<long>(g0) * 4 * terms_);
  }
}

void pending_terms(double* w, int q, int width, const PivotBlock& block) {
  const double* rows[kMaxBlockPivots];
  const double* scaled[kMaxBlockPivots];
  double fq[kMaxBlockPivots], g[kMaxBlockPivots];
  int terms = 0;
  for (int p = 0; p < block.count; ++p) {
    const double gp = block.row[p][q - 1];
    if (gp == 0.0) continue;
    rows[terms] = block.row[p];
    scaled[terms] = block.scaled[p];
    fq[terms] = block.scaled[p][q - 1];
    g[terms] = gp;
    ++terms;
  }
  if (terms == 0) return;
  subtractTerms(w, 0, q, terms, rows, fq);
  subtractTerms(w, q, width, terms, scaled, g);
}

void take_front_row(double* front, int q, int width, int clear, double* w) {
  // Each entry lies in a column of its own, one column further on than the
  // last: the entries some columns ahead are fetched while these are taken.
  constexpr int kAhead = 12;
  auto entry = [&](int x) { return front + static_cast<long>(x) * (x - 1) / 2 + q - 1; };
  const int last = std::max(width, clear);
  for (int x = q + 1; x <= last; ++x) {
    if (x + kAhead <= last) __builtin_prefetch(entry(x + kAhead), 1, 3);
    double* e = entry(x);
    if (x <= width) w[x - 1] = *e;
    *e = 0.0;
  }
}

FRONT_UPDATE_CLONES void scale_row(double* __restrict scaled, const double* __restrict row, int n, double d) {
  for (int x = 0; x < n; ++x) scaled[x] = row[x] / d;
}

}  // namespace kolvex
