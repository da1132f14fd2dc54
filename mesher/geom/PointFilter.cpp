/*
 * Thins point lines in place and lists the spacing of what remains. FILTER_LINES filters one line
 * at a time and then closes the gap, so pt, u and v stay one packed list that lend describes.
 */
#include "geom/PointFilter.h"

#include "base/Messages.h"
#include "base/MesherState.h"
#include "store/VecUtil.h"

namespace pellum {

void FILTER_AND_CALCULATE_DISTANCES(Mesher& m, int* pt, int n1, int& n2, float* u, float* v,
                                    const float* xyz, std::vector<float>& dist, int& count) {
  count = 0;
  if (n2 <= n1) {
    conLine(m, " FILTER_AND_CALCULATE_DISTANCES: N2 <= N1");
    return;
  }
  auto at = [&](int i) { return xyz + 3 * (pt[i] - 1); };
  int kept = n1;
  for (int i = n1 + 1; i <= n2; ++i) {
    // Measured from the last entry kept, not the previous one, so small steps add up: at a spacing
    // of 0.001 the third entry after a kept one stays.
    const float d = DIST3F(at(i), at(kept));
    float duv = 0;
    DIST2_XY(u[kept], v[kept], u[i], v[i], duv);
    if (d < 0.0025f || duv < 0.0004f) continue;
    ++kept;
    pt[kept] = pt[i], u[kept] = u[i], v[kept] = v[i];
    dist.push_back(d);
    ++count;
  }
  n2 = kept;
}

void FILTER_LINES(Mesher& m, int* pt, int* lend, int nlines, float* u, float* v,
                  const float* xyz, std::vector<float>& dist, std::vector<int>& running) {
  dist.clear();
  running.assign(nlines + 1, 0);
  for (int k = 1; k <= nlines; ++k) {
    const int n1 = k == 1 ? 1 : lend[k - 1] + 1;
    const int end = lend[k];
    int n2 = end, count = 0;
    FILTER_AND_CALCULATE_DISTANCES(m, pt, n1, n2, u, v, xyz, dist, count);
    const int shift = end - n2;
    if (shift > 0) {
      for (int i = end + 1; i <= lend[nlines]; ++i)
        pt[i - shift] = pt[i], u[i - shift] = u[i], v[i - shift] = v[i];
      for (int q = k + 1; q <= nlines; ++q) lend[q] -= shift;
      lend[k] = n2;
    }
    running[k] = static_cast<int>(dist.size());
  }
}

}  // namespace pellum
