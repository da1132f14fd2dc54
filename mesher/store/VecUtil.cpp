/*
 * Computes products, distances, box tests and sorts on plain arrays. The basic products and
 * distances pass straight to the vec helpers, so both spellings give the same value. The heap
 * sorts all run one template and differ just in the accessors that read and write an entry.
 * COPY_CTRL_NET alone reads the mesher's state; the other routines work on their arguments.
 */
#include "store/VecUtil.h"

#include <cmath>
#include <utility>

#include "base/Messages.h"
#include "base/MesherState.h"

namespace pellum {

void CROSS3(const float* a, const float* b, float* c) { vec::cross3(a, b, c); }

float DOT3(const float* a, const float* b) { return vec::dot3(a, b); }

void DIST3(const float* p, const float* q, float& d) { d = DIST3F(p, q); }

float DIST3F(const float* p, const float* q) { return vec::dist3(p, q); }

void DIST2_XY(float x1, float y1, float x2, float y2, float& d) {
  d = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

void UNITV3(float* v, int& status, float& length) {
  length = 0;
  status = -1;
  float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (s > 1e-12f) {
    length = std::sqrt(s);
    for (int i = 0; i < 3; ++i) v[i] /= length;
    status = 1;
    return;
  }
  // A vector of length 1e-6 or less is scaled by its largest component instead, since its squares
  // are too small to rely on. The result then need not have length 1: (3e-7, 3e-7, 0) becomes (1,
  // 1, 0) with length 3e-7.
  float mx = std::fabs(v[0]);
  if (std::fabs(v[1]) > mx) mx = std::fabs(v[1]);
  if (std::fabs(v[2]) > mx) mx = std::fabs(v[2]);
  if (mx <= 1e-20f) {
    length = s;
    return;
  }
  for (int i = 0; i < 3; ++i) v[i] /= mx;
  length = mx;
  status = 1;
}

void UNITV3T(float* v, int& status, float& length, float& tol) {
  status = vec::unitv3t(v, length, tol);
}

void DIST_PT_SEG(const float* a, const float* b, const float* p, float& dist, float& t, float shortest) {
  const float tol = 0.001f;
  float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  float s = DOT3(d, d);
  float len = std::sqrt(s);
  // The test on s keeps the division below from a zero divisor even when the caller passes 0 for
  // shortest.
  if (!(len >= shortest) || !(s > 0)) {
    dist = DIST3F(p, a);
    t = 0;
    return;
  }
  float pa[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
  // The foot of the perpendicular as a fraction of the segment: for a = (0,0,0), b = (10,0,0) and
  // p = (4,3,0), t = 40/100 = 0.4 and the distance is 3.
  t = DOT3(pa, d) / s;
  if (t < tol) {
    dist = DIST3F(p, a);
    t = 0;
  } else if (t > 1 - tol) {
    dist = DIST3F(p, b);
    t = 1;
  } else {
    float f[3] = {a[0] + t * d[0], a[1] + t * d[1], a[2] + t * d[2]};
    dist = DIST3F(p, f);
  }
}

void TO_LOCAL3(const float* e1, const float* e2, const float* e3, const float* o,
               const float* p, float* q) {
  float d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
  q[0] = DOT3(d, e1);
  q[1] = DOT3(d, e2);
  q[2] = DOT3(d, e3);
}

// The start values are inverted, so the first point replaces both ends; coordinates are expected
// within one million of zero. With n = 0 the box stays inverted, minimum above maximum.
void BBOX3(const float* pts, int n, float* box) {
  for (int k = 0; k < 3; ++k) {
    box[k] = 1000000.0f;
    box[k + 3] = -1000000.0f;
  }
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) {
      float c = pts[3 * i + k];
      if (c < box[k]) box[k] = c;
      if (c > box[k + 3]) box[k + 3] = c;
    }
  }
}

// The limits alternate min and max per axis, so a box from BBOX3 has to be reordered before it is
// passed here. Gaps up to about 0.01 count as contact: a box ending at 1.0 meets one starting at
// 1.005.
int BOX_OVERLAP(const float* a, const float* b) {
  for (int k = 0; k < 3; ++k) {
    float amin = a[2 * k], amax = a[2 * k + 1];
    float bmin = b[2 * k], bmax = b[2 * k + 1];
    if (!(bmax + 0.01f >= amin && bmin - 0.01f <= amax)) return 0;
  }
  return 1;
}

void SORT_R(float* a, int n) {
  for (int i = 0; i < n - 1; ++i) {
    int k = i;
    for (int j = i + 1; j < n; ++j)
      if (a[j] < a[k]) k = j;
    std::swap(a[i], a[k]);
  }
}

// r is 1 when x lies below y by more than tol, 3 when it lies above by more than tol, and 2 when
// they agree.
void CMP_TOL(float x, float y, float tol, int& r) {
  if (y - x > tol) {
    r = 1;
  } else if (x - y > tol) {
    r = 3;
  } else {
    r = 2;
  }
}

// Removes both members of an equal neighbouring pair, not just the repeat: 1, 2, 2, 3 becomes 1,
// 3. A list of exactly two equal values is the exception and keeps one. Only neighbours are
// compared, so equal values must stand side by side.
void DEDUP_PAIRS(float* a, int& n) {
  if (n == 2) {
    if (std::fabs(a[0] - a[1]) < 0.0001f) n = 1;
    return;
  }
  int i = 0, m = n;
  while (i <= m - 2) {
    if (std::fabs(a[i + 1] - a[i]) < 0.0001f) {
      m -= 2;
      for (int k = i; k < m; ++k) a[k] = a[k + 2];
    } else {
      ++i;
    }
  }
  n = m;
}

void NOT_IN_LIST(int value, const int* list, int n, int& flag) {
  flag = 1;
  for (int i = 0; i < n; ++i)
    if (list[i] == value) {
      flag = -1;
      return;
    }
}

namespace {

// One heap sort for all variants: Entry is taken aside and put back as a whole.
template <class Get, class Put, class Move, class KeyOf>
void heapSort(int n, Get get, Put put, Move move, KeyOf keyOf) {
  if (n <= 1) return;
  // Positions are 1-based inside the sort.
  int l = n / 2 + 1, r = n;
  // While l > 1, each pass sifts one more parent down to build the heap. After that, each pass
  // moves the root, the largest key, to position r and sifts the displaced entry down from the
  // top. Entries with equal keys may change their order.
  for (;;) {
    decltype(get(1)) t;
    if (l > 1) {
      --l;
      t = get(l);
    } else {
      t = get(r);
      move(1, r);
      --r;
      if (r == 1) {
        put(1, t);
        return;
      }
    }
    // The entry t stays aside while larger children move up into the hole at i; it is written
    // once, where neither child has a larger key.
    int i = l, j = 2 * l;
    while (j <= r) {
      if (j < r && keyOf(get(j)) < keyOf(get(j + 1))) ++j;
      if (keyOf(t) < keyOf(get(j))) {
        move(j, i);
        i = j;
        j = 2 * j;
      } else {
        j = r + 1;
      }
    }
    put(i, t);
  }
}

struct RI2 {
  float k;
  int a, b, c;
  float p1, p2;
};

}  // namespace

void HSORT_R2I(float* key, int* c1, int* c2, int n) {
  // A null carried array reads as 0 and is skipped on writing, which lets HSORT_RI and HSORT_R
  // share this routine.
  auto get = [&](int i) { return RI2{key[i - 1], c1 ? c1[i - 1] : 0, c2 ? c2[i - 1] : 0, 0, 0, 0}; };
  auto put = [&](int i, const RI2& e) {
    key[i - 1] = e.k;
    if (c1) c1[i - 1] = e.a;
    if (c2) c2[i - 1] = e.b;
  };
  auto move = [&](int from, int to) { put(to, get(from)); };
  heapSort(n, get, put, move, [](const RI2& e) { return e.k; });
}

void HSORT_RI(float* key, int* c1, int n) { HSORT_R2I(key, c1, nullptr, n); }
void HSORT_R(float* key, int n) { HSORT_R2I(key, nullptr, nullptr, n); }

void HSORT_I2I(int* key, int* c1, int* c2, int n) {
  struct E {
    int k, a, b;
  };
  auto get = [&](int i) { return E{key[i - 1], c1[i - 1], c2[i - 1]}; };
  auto put = [&](int i, const E& e) {
    key[i - 1] = e.k;
    c1[i - 1] = e.a;
    c2[i - 1] = e.b;
  };
  auto move = [&](int from, int to) { put(to, get(from)); };
  heapSort(n, get, put, move, [](const E& e) { return e.k; });
}

void HSORT_P3I(float* p, int* c1, int* c2, int* c3, int n) {
  auto get = [&](int i) {
    return RI2{p[3 * (i - 1)], c1[i - 1], c2[i - 1], c3[i - 1], p[3 * (i - 1) + 1], p[3 * (i - 1) + 2]};
  };
  auto put = [&](int i, const RI2& e) {
    p[3 * (i - 1)] = e.k;
    p[3 * (i - 1) + 1] = e.p1;
    p[3 * (i - 1) + 2] = e.p2;
    c1[i - 1] = e.a;
    c2[i - 1] = e.b;
    c3[i - 1] = e.c;
  };
  auto move = [&](int from, int to) { put(to, get(from)); };
  heapSort(n, get, put, move, [](const RI2& e) { return e.k; });
}

// mu and nv are the highest indices, not counts. CPT holds rows of mu + 1 points, while net has a
// fixed row length of 400 points: control point i = 2, j = 1 starts at net[1206].
void COPY_CTRL_NET(Mesher& m, int ns, int mu, int nv, float* net) {
  if (mu + 1 > 400 || nv + 1 > 400) {
    conLine(m, " SURF CONTROL POINTS EXCEED 400");
    return;
  }
  int first = m.srf.SURF[ns][6];
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= mu; ++i) {
      const P3& c = m.srf.CPT[first + j * (mu + 1) + i];
      for (int k = 0; k < 3; ++k) net[(j * 400 + i) * 3 + k] = c[k];
    }
}

}  // namespace pellum
