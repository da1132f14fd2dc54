/*
 * Finds loop nodes where the surface shrinks a side of its parameter box to a point, and replaces
 * those it can with small fans of triangles. Planning comes first and adds nothing to the mesh: it
 * samples the surface, measures the angle swept and keeps only (u, v) positions. The flatness test
 * then reads the elements made so far, and the last step adds nodes and triangles and writes new
 * loops. All three steps share the plan, whose entries are loop positions in ascending order, so
 * the same unchanged loops must be passed to each.
 */
#include "PoleFan.h"

#include "MeshSurf.h"
#include "NodeMerge.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pellum::surf {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFanSamples = 96;  // points of the chord between a pole's neighbours that measure its fan

struct P3d {
    double x, y, z;
};

P3d minus(const float* a, const float* b) { return {double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]}; }
double norm(const P3d& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// The angle lies in 0 .. pi and has no sign. Taking atan2 of the cross and dot products needs no
// unit vectors and stays accurate for the tiny angles between neighbouring samples, where an arc
// cosine loses digits.
double angleBetween(const P3d& a, const P3d& b)
{
    const P3d c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    return std::atan2(norm(c), a.x * b.x + a.y * b.y + a.z * b.z);
}
// Twice the signed area of the triangle a, b, c, positive when it runs counterclockwise: (0,0),
// (1,0), (0,1) gives 1, and swapping the last two gives -1.
double turn2(double au, double av, double bu, double bv, double cu, double cv)
{
    return (bu - au) * (cv - av) - (bv - av) * (cu - au);
}

// Whether the segments p-q and r-s of the (u, v) plane cross (touching ends do not count).
bool segmentsCross(double pu, double pv, double qu, double qv, double ru, double rv, double su, double sv)
{
    // Each segment must have the other's ends strictly on opposite sides. A zero turn fails both
    // sign tests, so segments that overlap on one line do not count either.
    const double d1 = turn2(pu, pv, qu, qv, ru, rv), d2 = turn2(pu, pv, qu, qv, su, sv);
    const double d3 = turn2(ru, rv, su, sv, pu, pv), d4 = turn2(ru, rv, su, sv, qu, qv);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}


// Whether a segment of the (u, v) plane crosses a side of the loops other than those at
// the nodes it runs between.
bool crossesTheLoops(const LoopArrays& a, const int* loopEnd, int nloop, float pu, float pv, float qu, float qv,
                     int skipA, int skipB, int skipC)
{
    for (int k = 1; k <= nloop; ++k) {
        const int f = k == 1 ? 1 : loopEnd[k - 1] + 1;
        for (int q = f; q < loopEnd[k]; ++q) {
            const int r = q + 1;
            auto skipped = [&](int id) { return id == skipA || id == skipB || id == skipC; };
            // Sides are skipped by node number, not by position, so a node that the loops pass
            // more than once is skipped at each of its places.
            if (skipped(a.ids[q]) || skipped(a.ids[r])) continue;
            if (segmentsCross(pu, pv, qu, qv, a.u[q], a.v[q], a.u[r], a.v[r])) return true;
        }
    }
    return false;
}

// The fan planned at loop position p of the loop first .. end - 1, or no new nodes when the
// pole is none, no rule takes it or its fan does not fit the region.
PoleFan planFan(SurfaceHost& h, int ns, const LoopArrays& a, const int* loopEnd, int nloop, int first, int end, int p,
            float size, double sense)
{
    // A fan with empty u means no fan, and every refusal below returns one.
    PoleFan fan;
    fan.at = p;
    // Position end repeats first, so the neighbour before first is end - 1; using end would give
    // the pole itself.
    const int prev = p == first ? end - 1 : p - 1, next = p + 1 == end ? first : p + 1;
    const int ip = a.ids[p], iprev = a.ids[prev], inext = a.ids[next];
    if (iprev == ip || inext == ip || iprev == inext) return fan;
    // Its corner in (u, v) turns as the region.
    const double corner = turn2(a.u[prev], a.v[prev], a.u[p], a.v[p], a.u[next], a.v[next]);
    // Written as a negated test so that a straight corner, and a NaN, are refused along with one
    // that turns against the region.
    if (!(corner * sense > 0)) return fan;
    PoleSide side;
    if (!collapsedSide(h, ns, a, p, prev, next, 1e-3f * size, side)) return fan;

    // The directions from the pole to the points of the (u, v) chord between its
    // neighbours, the angle they sweep and how near the chord comes to the pole.
    const float* x = h.xyz(ip);
    std::vector<double> swept(kFanSamples + 1, 0.0);
    std::vector<P3d> dir(kFanSamples + 1);
    double nearest = 0;
    for (int j = 0; j <= kFanSamples; ++j) {
        const float s = float(j) / kFanSamples;
        float q[3];
        // The chord's ends take the nodes' own coordinates rather than the surface's, so the sweep
        // begins and ends where the fan's outer triangles will.
        if (j == 0 || j == kFanSamples) {
            const float* e = h.xyz(j == 0 ? iprev : inext);
            q[0] = e[0], q[1] = e[1], q[2] = e[2];
        } else {
            h.evalSurf(ns, a.u[prev] + s * (a.u[next] - a.u[prev]), a.v[prev] + s * (a.v[next] - a.v[prev]), q);
        }
        dir[j] = minus(q, x);
        const double r = norm(dir[j]);
        if (!(r > 0)) return fan;
        nearest = j == 0 ? r : std::min(nearest, r);
        // Summing small steps lets the sweep exceed 180 degrees, which a single angle between the
        // two end directions could never show.
        if (j > 0) swept[j] = swept[j - 1] + angleBetween(dir[j - 1], dir[j]);
    }
    PoleCorner c;
    c.fan = swept[kFanSamples];
    // The nearest distance includes both ends, so reach is at most 1. With ends 2 and 3 away and
    // the chord coming within 0.4 of the pole, it is 0.4 / 2 = 0.2.
    c.reach = nearest / std::min(norm(dir[0]), norm(dir[kFanSamples]));
    if (!fannedPole(c)) return fan;

    // Sectors of about 60 degrees, the new nodes on the chord where the swept angle
    // parts them evenly.
    const int sectors = std::max(2, int(std::ceil(c.fan / (kPi / 3.0) - 0.25)));
    // The wanted angle grows with k, so j only moves forward. It stops at kFanSamples - 1 at the
    // latest, which keeps swept[j + 1] inside the table.
    int j = 0;
    P3d last = dir[0];
    for (int k = 1; k < sectors; ++k) {
        const double want = c.fan * k / sectors;
        while (j + 1 < kFanSamples && swept[j + 1] < want) ++j;
        // Linear within the sample step; a step that sweeps no angle would divide by zero, so its
        // start is taken.
        const double f = swept[j + 1] > swept[j] ? (want - swept[j]) / (swept[j + 1] - swept[j]) : 0.0;
        const float s = (float(j) + float(f)) / kFanSamples;
        const float u = a.u[prev] + s * (a.u[next] - a.u[prev]), v = a.v[prev] + s * (a.v[next] - a.v[prev]);
        float q[3];
        h.evalSurf(ns, u, v, q);
        const P3d d = minus(q, x);
        // Each triangle of the fan holds area in space.
        if (!(std::sin(angleBetween(last, d)) > 0.05)) return PoleFan{p, {}, {}};
        last = d;
        fan.u.push_back(u), fan.v.push_back(v);
    }
    // The closing triangle, from the last new node to the next neighbour, gets the same test as
    // the others. A sine of 0.05 refuses angles within about 2.9 degrees of 0 or of 180, and one
    // refusal drops the whole fan.
    if (!(std::sin(angleBetween(last, dir[kFanSamples])) > 0.05)) return PoleFan{p, {}, {}};
    // The chord runs inside the loops.
    if (crossesTheLoops(a, loopEnd, nloop, a.u[prev], a.v[prev], a.u[next], a.v[next], ip, iprev, inext))
        return PoleFan{p, {}, {}};
    return fan;
}

}  // namespace

// Tries the side along u first, then the one along v, and writes side only on success.
bool collapsedSide(SurfaceHost& h, int ns, const LoopArrays& a, int p, int prev, int next, float tol, PoleSide& side)
{
    float umin = 0, umax = 0, vmin = 0, vmax = 0;
    h.surfBox(umin, umax, vmin, vmax);
    const float* x = h.xyz(a.ids[p]);
    for (const bool alongU : {true, false}) {
        PoleSide s;
        s.alongU = alongU;
        const float lo = alongU ? vmin : umin, hi = alongU ? vmax : umax, span = hi - lo;
        const float w = s.cross(a, p);
        if (!(span > 0)) continue;
        // The pole must lie within a ten-thousandth of the span from a box edge; the edge's exact
        // value is then kept, so that the samples run on the side itself.
        if (std::fabs(w - lo) <= 1e-4f * span) s.w = lo, s.far = hi;
        else if (std::fabs(w - hi) <= 1e-4f * span) s.w = hi, s.far = lo;
        else continue;
        const float t0 = s.t(a, prev), t1 = s.t(a, next);
        const float along = alongU ? umax - umin : vmax - vmin;
        // Neighbours at nearly the same parameter leave no side to test: all five samples would
        // fall on about one point and could pass without any collapse.
        if (!(std::fabs(t1 - t0) > 1e-3f * along)) continue;
        bool collapses = true;
        for (int k = 0; k <= 4 && collapses; ++k) {
            float q[3];
            s.eval(h, ns, t0 + (t1 - t0) * float(k) / 4.0f, s.w, q);
            collapses = norm(minus(q, x)) <= tol;
        }
        if (collapses) {
            side = s;
            return true;
        }
    }
    return false;
}

bool widePole(const PoleCorner& c) { return c.fan > 150.0 * kPi / 180.0 && c.reach >= 0.15; }

const PoleRule* fannedPole(const PoleCorner& c)
{
    for (const PoleRule& rule : kFannedPoles)
        if (rule.holds(c)) return &rule;
    return nullptr;
}

std::vector<PoleFan> PLAN_POLE_FANS(SurfaceHost& h, int ns, const LoopArrays& a, const int* loopEnd, int nloop,
                                    float size, double sense)
{
    std::vector<PoleFan> fans;
    int added = 0;
    for (int k = 1; k <= nloop; ++k) {
        const int first = k == 1 ? 1 : loopEnd[k - 1] + 1, end = loopEnd[k];
        // The closing repeat is not counted, so this passes over loops of fewer than three nodes.
        if (end - first < 3) continue;
        for (int p = first; p < end; ++p) {
            PoleFan f = planFan(h, ns, a, loopEnd, nloop, first, end, p, size, sense);
            if (f.u.empty()) continue;
            // The new nodes take the pole's own position, so a fan of two nodes lengthens the loop
            // by one.
            added += int(f.u.size()) - 1;
            fans.push_back(std::move(f));
        }
    }
    // The sum is the last position FAN_POLES would write. If it exceeds the arrays, all fans are
    // given up together.
    if (loopEnd[nloop] + added > kLoopPositions) fans.clear();
    return fans;
}

bool FLAT_AT_POLES(SurfaceHost& h, const LoopArrays& a, const std::vector<PoleFan>& fans, int e0)
{
    for (int e = e0 + 1; e <= h.elemCount(); ++e) {
        const int* w = h.elm(e);
        const int nn = h.elmNodeCount(e);
        if (w[0] == 0 || nn < 3 || nn > 4) continue;
        bool atPole = false;
        for (const PoleFan& f : fans)
            for (int k = 0; k < nn; ++k) atPole = atPole || w[2 + k] == a.ids[f.at];
        if (!atPole) continue;
        const float* p[4];
        for (int k = 0; k < nn; ++k) p[k] = h.xyz(w[2 + k]);
        double longest = 0, area = 0;
        for (int k = 0; k < nn; ++k) longest = std::max(longest, norm(minus(p[(k + 1) % nn], p[k])));
        for (int k = 1; k + 1 < nn; ++k) {
            const P3d a1 = minus(p[k], p[0]), a2 = minus(p[k + 1], p[0]);
            // A quad is summed as two triangles about its first node.
            area += 0.5 * norm(P3d{a1.y * a2.z - a1.z * a2.y, a1.z * a2.x - a1.x * a2.z, a1.x * a2.y - a1.y * a2.x});
        }
        // For a triangle this means a height under 0.04 of its longest side: with a side of 10, a
        // height of 0.3 gives area 1.5, below the limit of 2, and is flat; 0.5 gives 2.5 and is
        // not.
        if (area < 0.02 * longest * longest) return true;
    }
    return false;
}

int FAN_POLES(SurfaceHost& h, int ns, const LoopArrays& a, const int* loopEnd, int nloop,
              const std::vector<PoleFan>& fans, int part, LoopArrays& out, int* outEnd, int& status)
{
    status = 0;
    if (fans.empty()) return 0;
    // Moves only forward through the fans, which therefore must be sorted by position, as the
    // planning leaves them.
    std::size_t next = 0;
    int w = 0;
    for (int k = 1; k <= nloop; ++k) {
        const int first = k == 1 ? 1 : loopEnd[k - 1] + 1, end = loopEnd[k];
        const int start = w + 1;
        for (int p = first; p < end; ++p) {
            if (next < fans.size() && fans[next].at == p) {
                const PoleFan& f = fans[next++];
                const int prev = p == first ? end - 1 : p - 1, after = p + 1 == end ? first : p + 1;
                // The outer nodes from neighbour to neighbour; two new nodes make a chain of four
                // and so three triangles.
                std::vector<int> chain{a.ids[prev]};
                for (std::size_t q = 0; q < f.u.size(); ++q) {
                    float x[3];
                    h.evalSurf(ns, f.u[q], f.v[q], x);
                    int id = 0;
                    if (const int err = h.addNode(ns, x, f.u[q], f.v[q], 1, id); err != 0) {
                        status = err;
                        return 0;
                    }
                    chain.push_back(id);
                    ++w;
                    out.ids[w] = id, out.u[w] = f.u[q], out.v[w] = f.v[q];
                    out.cls[w] = 0, out.cosv[w] = 0, out.seg[w] = 0;
                }
                chain.push_back(a.ids[after]);
                for (std::size_t q = 0; q + 1 < chain.size(); ++q) {
                    // Previous, pole, next is the order of the loop's own corner, which planning
                    // accepted only when it turns as the region, so the triangles turn that way
                    // too.
                    const int tri[3] = {chain[q], a.ids[p], chain[q + 1]};
                    if (addLinked(h, tri, 3, part) <= 0) {
                        status = kErrElemFull;
                        return 0;
                    }
                }
                continue;
            }
            ++w;
            out.ids[w] = a.ids[p], out.u[w] = a.u[p], out.v[w] = a.v[p];
            out.cls[w] = a.cls[p], out.cosv[w] = a.cosv[p], out.seg[w] = a.seg[p];
        }
        ++w;
        // The closing position is taken from out, not from a, because a fan at the loop's first
        // position has put a new node there.
        out.copy(start, w);
        outEnd[k] = w;
    }
    return int(fans.size());
}

}  // namespace pellum::surf
