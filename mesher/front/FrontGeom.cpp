/*
 * Answers side, crossing and containment questions for points in the (u, v) plane, and measures
 * lengths, areas and projections in 3-D. The crossing and triangle tests both rest on the signs of
 * one tolerant orientation test, so nearly collinear points count as lying on the line. Nothing is
 * kept between calls; node-based distances read their coordinates through the host.
 */
#include "FrontGeom.h"

#include "store/VecUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pellum::front {

namespace {

// Orientation of c against the line a-b, with a tolerance relative to the
// segment sizes: 1 left, -1 right, 0 on the line.
int orient(double au, double av, double bu, double bv, double cu, double cv)
{
    const double d = (bu - au) * (cv - av) - (bv - av) * (cu - au);
    const double l1 = std::hypot(bu - au, bv - av), l2 = std::hypot(cu - au, cv - av);
    // d is l1 times the distance of c from the line, so c counts as on it within 1e-6 of the
    // longer length. With a equal to b, both d and tol are 0 and the result is 0.
    const double tol = 1e-6 * l1 * std::max(l1, l2);
    if (d > tol) return 1;
    if (d < -tol) return -1;
    return 0;
}

// Only a padded bounding-box test: it means "on the segment" just for a point that orient has
// already put on the line.
bool onSegment(double au, double av, double bu, double bv, double pu, double pv)
{
    const double t = 1e-7 * (std::fabs(bu - au) + std::fabs(bv - av));
    return pu >= std::min(au, bu) - t && pu <= std::max(au, bu) + t && pv >= std::min(av, bv) - t &&
           pv <= std::max(av, bv) + t;
}

}  // namespace

float signedArea(const std::vector<FrontPt>& p)
{
    double a = 0;
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        const FrontPt& s = p[i];
        // The modulo closes the list, so the first point must not be repeated at its end. The unit
        // square taken counter-clockwise sums to 2.
        const FrontPt& t = p[(i + 1) % n];
        a += double(s.u) * t.v - double(t.u) * s.v;
    }
    return float(a);
}

bool segmentsCross(float au0, float av0, float au1, float av1, float bu0, float bv0, float bu1,
                   float bv1)
{
    if (std::max(au0, au1) < std::min(bu0, bu1) || std::max(bu0, bu1) < std::min(au0, au1) ||
        std::max(av0, av1) < std::min(bv0, bv1) || std::max(bv0, bv1) < std::min(av0, av1))
        return false;
    const int o1 = orient(au0, av0, au1, av1, bu0, bv0);
    const int o2 = orient(au0, av0, au1, av1, bu1, bv1);
    const int o3 = orient(bu0, bv0, bu1, bv1, au0, av0);
    const int o4 = orient(bu0, bv0, bu1, bv1, au1, av1);
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;
    // A zero orientation makes the product above 0, so touching and collinear overlap are settled
    // here: (1,0)-(1,1) against (0,0)-(2,0) has o1 = 0 and o2 = 1, and (1,0) lies on the segment.
    if (o1 == 0 && onSegment(au0, av0, au1, av1, bu0, bv0)) return true;
    if (o2 == 0 && onSegment(au0, av0, au1, av1, bu1, bv1)) return true;
    if (o3 == 0 && onSegment(bu0, bv0, bu1, bv1, au0, av0)) return true;
    if (o4 == 0 && onSegment(bu0, bv0, bu1, bv1, au1, av1)) return true;
    return false;
}

bool pointInTriangle(float pu, float pv, float au, float av, float bu, float bv, float cu,
                     float cv)
{
    const int o1 = orient(au, av, bu, bv, pu, pv);
    const int o2 = orient(bu, bv, cu, cv, pu, pv);
    const int o3 = orient(cu, cv, au, av, pu, pv);
    const bool neg = o1 < 0 || o2 < 0 || o3 < 0;
    const bool pos = o1 > 0 || o2 > 0 || o3 > 0;
    // Only mixed signs mean outside, so the triangle may turn either way.
    return !(neg && pos);
}

float dist3(SurfaceHost& h, int a, int b) { return vec::dist3(h.xyz(a), h.xyz(b)); }

float dist2(SurfaceHost& h, int a, int b)
{
    const float* p = h.xyz(a);
    const float* q = h.xyz(b);
    const float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    return dx * dx + dy * dy + dz * dz;
}

// For n = 5, position 0 becomes 5, -1 becomes 4 and 6 becomes 1.
int wrapPos(int p, int n)
{
    if (p < 1) return p + n;
    if (p > n) return p - n;
    return p;
}

int projPtSeg(const float* p, const float* a, const float* b, float& dist)
{
    float d[3], e[3];
    vec::sub3(p, a, d);
    vec::sub3(b, a, e);
    const float len = std::sqrt(vec::dot3(e, e));
    if (len < 1e-10f) return -1;
    e[0] /= len, e[1] /= len, e[2] /= len;
    const float tol = std::min(0.0001f * len, 0.00001f);
    const float t = vec::dot3(d, e);
    // t is the length along a-b. The end tests come before the range tests, so a slight overshoot
    // still reports an end; they ignore the sideways distance, which dist returns.
    if (std::fabs(t) <= tol) {
        dist = vec::dist3(p, a);
        return 1;
    }
    if (std::fabs(t - len) <= tol) {
        dist = vec::dist3(p, b);
        return 2;
    }
    if (t > len) return -2;
    if (t < 0.0f) return -3;
    const float foot[3] = {a[0] + t * e[0], a[1] + t * e[1], a[2] + t * e[2]};
    dist = vec::dist3(p, foot);
    return 0;
}

float TRI_AREA3(const float* a, const float* b, const float* c)
{
    float e[3], f[3], n[3];
    vec::sub3(b, a, e);
    vec::sub3(c, a, f);
    vec::cross3(e, f, n);
    return 0.5f * std::sqrt(vec::dot3(n, n));
}

void reportListFull(SurfaceHost& h, const char* routine, int ns)
{
    char line[96];
    std::snprintf(line, sizeof line, "WORK LIST FULL IN %s, SKIP SURFACE %5d", routine, ns);
    h.msgout(line);
}

}  // namespace pellum::front
