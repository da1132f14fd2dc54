#include "frontal/FrontUpdate.h"

#include <cmath>
#include <cstring>

namespace kolvex {

namespace {

typedef double Four __attribute__((vector_size(32)));

// On x86-64 the loop is built twice, with and without AVX2/FMA, and the loader picks one.
#if defined(__x86_64__)
#define FRONT_UPDATE_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define FRONT_UPDATE_CLONES
#endif

// col[a] -= f[0] r[0][a]; col[a] -= f[1] r[1][a]; ... for a = 0 .. n - 1.
FRONT_UPDATE_CLONES void updateColumn(double* __restrict col, int n, int terms,
                                                                      const double* __restrict f,
                                                                      const double* const* __restrict r) {
  int a = 0;
  // Four independent sums of eight rows keep both multiply-add units busy.
  for (; a + 16 <= n; a += 16) {
    Four v0, v1, v2, v3;
    std::memcpy(&v0, col + a, sizeof v0);
    std::memcpy(&v1, col + a + 4, sizeof v1);
    std::memcpy(&v2, col + a + 8, sizeof v2);
    std::memcpy(&v3, col + a + 12, sizeof v3);
    for (int t = 0; t < terms; ++t) {
      const double* rt = r[t] + a;
      Four x0, x1, x2, x3;
      std::memcpy(&x0, rt, sizeof x0);
      std::memcpy(&x1, rt + 4, sizeof x1);
      std::memcpy(&x2, rt + 8, sizeof x2);
      std::memcpy(&x3, rt + 12, sizeof x3);
      const double ft = f[t];
      v0 -= ft * x0;
      v1 -= ft * x1;
      v2 -= ft * x2;
      v3 -= ft * x3;
    }
    std::memcpy(col + a, &v0, sizeof v0);
    std::memcpy(col + a + 4, &v1, sizeof v1);
    std::memcpy(col + a + 8, &v2, sizeof v2);
    std::memcpy(col + a + 12, &v3, sizeof v3);
  }
  for (; a + 8 <= n; a += 8) {
    Four lo, hi;
    std::memcpy(&lo, col + a, sizeof lo);
    std::memcpy(&hi, col + a + 4, sizeof hi);
    for (int t = 0; t < terms; ++t) {
      Four x, y;
      std::memcpy(&x, r[t] + a, sizeof x);
      std::memcpy(&y, r[t] + a + 4, sizeof y);
      const double ft = f[t];
      lo -= ft * x;
      hi -= ft * y;
    }
    std::memcpy(col + a, &lo, sizeof lo);
    std::memcpy(col + a + 4, &hi, sizeof hi);
  }
  for (; a < n; ++a) {
    double v = col[a];
    for (int t = 0; t < terms; ++t) v -= f[t] * r[t][a];
    col[a] = v;
  }
}

}  // namespace

void front_update(double* front, int c0, int c1, const PivotBlock& block, const unsigned char* skip) {
  double f[kMaxBlockPivots];
  const double* r[kMaxBlockPivots];
  for (int c = c0; c <= c1; ++c) {
    if (skip != nullptr && skip[c] != 0) continue;
    int terms = 0;
    for (int i = 0; i < block.count; ++i) {
      if (c > block.width[i]) continue;
      const double fc = block.scaled[i][c - 1];
      if (fc == 0.0) continue;
      f[terms] = fc;
      r[terms] = block.row[i];
      ++terms;
    }
    if (terms > 0) updateColumn(front + static_cast<long>(c) * (c - 1) / 2, c, terms, f, r);
  }
}

int front_split(int width) { return static_cast<int>(std::lround(width / std::sqrt(2.0))); }

}  // namespace kolvex
