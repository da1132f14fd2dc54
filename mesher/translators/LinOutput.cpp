/*
 * Formats values and point records for LIN output, and holds the geometry that places, shapes and
 * resamples points. LINPT_OUT joins linValue fields into a record, and ARC_PTS works in the arc's
 * own plane and sends its results through XFORM_PT. LOC2GLB and RESAMPLE_LN stand alone. Nothing
 * is kept between calls: results go to the caller's arrays, which must be large enough.
 */
#include "LinOutput.h"

#include "EditFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace translators {

std::string linValue(float v) { return kestor::fmtE(v, 20, 9); }

void LINPT_OUT(std::FILE* unit, float x, float y, float z, int count) {
  if (unit == nullptr || count < 1 || count > 3) return;
  std::string rec = linValue(x);
  if (count >= 2) rec += linValue(y);
  if (count == 3) rec += linValue(z);
  rec += '\n';
  std::fputs(rec.c_str(), unit);
}

void XFORM_PT(float x, float y, float z, const float R[9], const float T[3],
              float& xo, float& yo, float& zo) {
  const float a = R[0] * x + R[3] * y + R[6] * z + T[0];
  const float b = R[1] * x + R[4] * y + R[7] * z + T[1];
  const float c = R[2] * x + R[5] * y + R[8] * z + T[2];
  xo = a;
  yo = b;
  zo = c;
}

void LOC2GLB(const float e1[3], const float e2[3], const float e3[3], const float O[3],
             const float L[3], float G[3]) {
  for (int i = 0; i < 3; ++i) G[i] = O[i] + L[0] * e1[i] + L[1] * e2[i] + L[2] * e3[i];
}

void ARC_PTS(const float T[3], float r, float a0, float a1, const float R[9],
             float start[3], float middle[3], float end[3], int& status) {
  status = 0;
  const float pi = 3.1415927f;
  // The sweep is taken before the angles are wrapped: from 3pi/2 to 9pi/4 it is 3pi/4, while the
  // wrapped end pi/4 would give -5pi/4.
  const float sweep = a1 - a0;
  if (a0 >= 2 * pi) a0 -= 2 * pi;
  if (a1 >= 2 * pi) a1 -= 2 * pi;
  const float s[3] = {r * std::cos(a0), r * std::sin(a0), 0};
  const float e[3] = {r * std::cos(a1), r * std::sin(a1), 0};
  XFORM_PT(s[0], s[1], s[2], R, T, start[0], start[1], start[2]);
  XFORM_PT(e[0], e[1], e[2], R, T, end[0], end[1], end[2]);
  const float mx = (s[0] + e[0]) / 2, my = (s[1] + e[1]) / 2;
  const float dm = std::sqrt(mx * mx + my * my);
  // Half a turn puts the chord midpoint on the centre: the end tangents are parallel and dm is no
  // divisor. Start and end are already written.
  if (dm <= 1e-5f) {
    status = 1;
    return;
  }
  const float ux = mx / dm, uy = my / dm;
  const float cx = e[0] - s[0], cy = e[1] - s[1];
  const float c = std::sqrt(cx * cx + cy * cy) / 2;
  // For a quarter turn of radius 1 from angle 0 the midpoint is (0.5, 0.5), c and h are 0.7071,
  // and the middle point lands on (1, 1), where the end tangents meet.
  const float h = c * std::tan(sweep / 2);
  XFORM_PT(mx + h * ux, my + h * uy, 0, R, T, middle[0], middle[1], middle[2]);
}

void RESAMPLE_LN(const float* points, const int* lineEnds, int k, int N, int direction,
                 float* out, float r) {
  if (N < 2 || k < 1) return;
  const int first = (k == 1) ? 1 : lineEnds[k - 2] + 1;
  const int last = lineEnds[k - 1];
  if (last <= first) return;
  // Point indices in walking order.
  std::vector<int> walk;
  for (int p = first; p <= last; ++p) walk.push_back(p);
  if (direction != 1) std::reverse(walk.begin(), walk.end());
  auto P = [&](int idx, int c) { return points[(walk[idx] - 1) * 3 + c]; };
  auto segLen = [&](int a) {
    const float dx = P(a + 1, 0) - P(a, 0), dy = P(a + 1, 1) - P(a, 1), dz = P(a + 1, 2) - P(a, 2);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  float L = 0;
  for (size_t a = 0; a + 1 < walk.size(); ++a) L += segLen(static_cast<int>(a));
  float denom = 0, rp = 1;
  for (int i = 0; i <= N - 2; ++i) {
    denom += rp;
    rp *= r;
  }
  // denom is 1 + r + ... + r^(N-2), so the steps add up to L: with L = 7, N = 4 and r = 2 the
  // first step is 1 and U[1] to U[4] are 0, 1, 3, 7.
  const float h = L / denom;
  std::vector<float> U(static_cast<size_t>(N) + 1, 0.0f);
  rp = 1;
  for (int m = 2; m <= N; ++m) {
    U[m] = U[m - 1] + h * rp;
    rp *= r;
  }
  for (int c = 0; c < 3; ++c) out[c] = P(0, c);
  int m = 2;
  float C = 0;
  for (size_t a = 0; a + 1 < walk.size() && m < N; ++a) {
    const int ia = static_cast<int>(a);
    const float len = segLen(ia);
    C += len;
    while (m < N && C >= U[m]) {
      float* o = out + (m - 1) * 3;
      if (C == U[m] || len <= 1e-6f) {
        for (int c = 0; c < 3; ++c) o[c] = P(ia + 1, c);
      } else {
        const float t = (C - U[m]) / len;  // back from the far end
        for (int c = 0; c < 3; ++c) o[c] = P(ia + 1, c) + t * (P(ia, c) - P(ia + 1, c));
      }
      ++m;
    }
  }
  // The end point is copied, since rounding in the sum C could fall short of U[N].
  const int endIdx = static_cast<int>(walk.size()) - 1;
  for (int c = 0; c < 3; ++c) out[(N - 1) * 3 + c] = P(endIdx, c);
}

}  // namespace translators
