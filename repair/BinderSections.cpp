/*
 * Cuts the mesh with a vertical plane and keeps the upper hull of the crossings as a profile, a
 * chain of points sorted by s, the distance along the cut. BuildCrossSections stores two such
 * profiles in the record's result, and TrimSectionsAtPicks shortens the stored pair, so it has to
 * run later. ClipProfileToRange leaves the stored sections alone and hands out a clipped copy,
 * which the trimming and flattening functions can then change. The measuring functions share one
 * frame, set by a profile's first and last points.
 */
#include "BinderSections.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Inserts (x, y, z, s) into a profile sorted by s, dropping it within 0.001 of a point there.
void InsertProfilePoint(std::vector<ChainPoint>& points, const ChainPoint& p)
{
    if (points.empty() || p.s < points.front().s - 0.001f) {
        points.insert(points.begin(), p);
        return;
    }
    auto it = std::upper_bound(points.begin(), points.end(), p.s,
                               [](float s, const ChainPoint& q) { return s < q.s; });
    // A point just below the first one has no point before it.
    const bool nearBelow = it != points.begin() && std::fabs((it - 1)->s - p.s) < 0.001f;
    const bool nearAbove = it != points.end() && std::fabs(it->s - p.s) < 0.001f;
    if (nearBelow || nearAbove) return;
    points.insert(it, p);
}

// The segment index whose start is the last point with s strictly below the parameter.
std::size_t SegmentFor(const std::vector<ChainPoint>& pts, double s)
{
    // The last index is never returned, so k + 1 can be read whenever there are two points. With s
    // at 0, 10 and 20, a parameter of 10 gives 0, 25 gives 1, and one before the first point gives
    // 0.
    std::size_t k = 0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        if (pts[i].s < s) k = i;
    return k;
}

// Height at a section parameter, the end segments extended linearly.
double HeightAtParameter(const PointChain& profile, double s)
{
    const auto& p = profile.points;
    if (p.empty()) return -100.0;
    if (p.size() == 1) return p.front().z;
    const std::size_t k = SegmentFor(p, s);
    const ChainPoint& A = p[k];
    const ChainPoint& B = p[k + 1];
    if (B.s == A.s) return A.z;
    return A.z + (s - A.s) * (B.z - A.z) / (B.s - A.s);
}

}  // namespace

int CutSectionProfile(const BinderRecord& record, double a, double b, double c, PointChain& profile)
{
    const double big = std::numeric_limits<double>::max();
    return CutSectionProfileInWindow(record, a, b, c, 0.00001, -big, big, profile);
}

int CutSectionProfileInWindow(const BinderRecord& record, double a, double b, double c, double tolerance,
                              double sLow, double sHigh, PointChain& profile)
{
    profile = PointChain{};
    const double len2 = a * a + b * b;
    // The tolerance is compared with the squared length: 0.00001 refuses a normal shorter than
    // about 0.0032, as from two picks almost on one spot.
    if (len2 < tolerance) return kBinderDegenerateLine;
    const double len = std::sqrt(len2);
    const double nx = a / len, ny = b / len, cc = c / len;
    const MeshRecord& mesh = record.mesh;
    if (mesh.edgeCount <= 0) return kBinderNoCrossing;
    std::vector<ChainPoint> cuts;
    for (int e = 1; e <= mesh.edgeCount; ++e) {
        const MeshEdge* edge = mesh.Edge(e);
        if (edge == nullptr) continue;
        const MeshNode* n1 = mesh.Node(edge->node1);
        const MeshNode* n2 = mesh.Node(edge->node2);
        if (n1 == nullptr || n2 == nullptr) continue;
        const double d1 = nx * n1->x + ny * n1->y + cc, d2 = nx * n2->x + ny * n2->y + cc;
        // A node on the plane gives a product of 0 and counts as a cut for each edge meeting
        // there; InsertProfilePoint thins these out.
        if (d1 * d2 > 0.0) continue;
        // f runs from node2 to node1: d1 = 3 and d2 = -1 give -1 / (-1 - 3) = 0.25, a quarter of
        // the way from node2. An edge lying in the plane gives node2.
        const double f = d2 == d1 ? 0.0 : d2 / (d2 - d1);
        ChainPoint p;
        p.x = static_cast<float>(n2->x + f * (n1->x - n2->x));
        p.y = static_cast<float>(n2->y + f * (n1->y - n2->y));
        p.z = static_cast<float>(n2->z + f * (n1->z - n2->z));
        // Measured along (ny, -nx) from the plan origin, so a cut with nx = 1 and ny = 0 has s =
        // -y.
        p.s = static_cast<float>(ny * p.x - nx * p.y);
        // Cuts outside the window leave before the hull test, so they cannot hide points inside
        // it.
        if (p.s < sLow || p.s > sHigh) continue;
        p.number = static_cast<int>(cuts.size()) + 1;
        cuts.push_back(p);
    }
    if (cuts.empty()) return kBinderNoCrossing;
    // A pair of cuts belongs to the hull when no other cut lies above the line through it. For (s,
    // z) of (0, 0), (5, 4) and (10, 0) the outer pair fails because of the middle cut, while the
    // other two pairs pass and bring in all three points. At worst the time grows with the cube of
    // the number of cuts.
    std::vector<char> taken(cuts.size(), 0);
    for (std::size_t r = 0; r < cuts.size(); ++r) {
        for (std::size_t q = r + 1; q < cuts.size(); ++q) {
            const ChainPoint& R = cuts[r];
            const ChainPoint& Q = cuts[q];
            const double ds = ny * (Q.x - R.x) - nx * (Q.y - R.y);
            const double dz = Q.z - R.z;
            double n[3] = {-ny * dz, nx * dz, ds};
            // Turns the normal upwards, so that a positive product means above the line whichever
            // of the two cuts came first.
            if (ds < 0.0) n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
            const double tol = 0.000001 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            bool hull = true;
            for (std::size_t k = 0; k < cuts.size() && hull; ++k) {
                if (k == r || k == q) continue;
                const ChainPoint& S = cuts[k];
                hull = n[0] * (S.x - R.x) + n[1] * (S.y - R.y) + n[2] * (S.z - R.z) < tol;
            }
            if (!hull) continue;
            for (std::size_t k : {r, q}) {
                if (taken[k]) continue;
                taken[k] = 1;
                ++profile.pointCount;
                InsertProfilePoint(profile.points, cuts[k]);
            }
        }
    }
    if (profile.points.empty()) return kBinderNoProfile;
    // ClipProfileToRange counts only active sections, so a profile without this mark would not be
    // found.
    profile.active = 1;
    return kBinderOk;
}

int ComputeProfileSlopes(PointChain& profile)
{
    auto& p = profile.points;
    if (p.size() < 2) return kBinderNoProfile;
    std::vector<float> slope(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        const ChainPoint& A = p[i + 1 < p.size() ? i + 1 : i];
        const ChainPoint& B = p[i > 0 ? i - 1 : i];
        const double d = std::hypot(A.x - B.x, A.y - B.y);
        slope[i] = d == 0.0 ? 0.0f : static_cast<float>((A.z - B.z) / d);
    }
    // Slopes have to fall along s because the matching of parallel sections searches by them. One
    // that does not is set 0.0001 below the one before: 0.5, 0.5, 0.3 becomes 0.5, 0.4999, 0.3.
    for (std::size_t i = 1; i < p.size(); ++i)
        if (!(slope[i] < slope[i - 1])) slope[i] = slope[i - 1] - 0.0001f;
    for (std::size_t i = 0; i < p.size(); ++i) p[i].slope = slope[i];
    return kBinderOk;
}

// Measured along the chord from the plan origin, not from the first point: a chord from (2, 0) to
// (12, 0) puts (5, 3) at 5. Fewer than two points or a chord of length 0 give -1000.
double ProfileParameterOf(const PointChain& profile, double x, double y)
{
    const auto& p = profile.points;
    if (p.size() < 2) return -1000.0;
    const double dx = p.back().x - p.front().x, dy = p.back().y - p.front().y;
    const double len = std::hypot(dx, dy);
    if (len == 0.0) return -1000.0;
    return (x * dx + y * dy) / len;
}

// The distance across the chord, positive to the left of the way from first to last point: a chord
// from (2, 0) to (12, 0) puts (5, 3) at 3.
double ProfileCrossOf(const PointChain& profile, double x, double y)
{
    const auto& p = profile.points;
    if (p.size() < 2) return -1000.0;
    const ChainPoint& f = p.front();
    const ChainPoint& l = p.back();
    const double len = std::hypot(l.x - f.x, l.y - f.y);
    if (len == 0.0) return -1000.0;
    return (x * (f.y - l.y) + y * (l.x - f.x)) / len;
}

double ProfileHeightAt(const PointChain& profile, double x, double y)
{
    if (profile.points.empty()) return -100.0;
    if (profile.points.size() == 1) return profile.points.front().z;
    return HeightAtParameter(profile, ProfileParameterOf(profile, x, y));
}

void ShiftProfile(PointChain& profile, float dz)
{
    for (ChainPoint& p : profile.points) p.z += dz;
}

// Gives the unit normal to the left of the chord; the chord's own direction is (dy, -dx). A chord
// from (2, 0) to (12, 0) returns (0, 1), and without a chord both stay 0.
void ProfileChordDirection(const PointChain& profile, double& dx, double& dy)
{
    dx = dy = 0.0;
    const auto& p = profile.points;
    if (p.size() < 2) return;
    const double len = std::hypot(p.back().x - p.front().x, p.back().y - p.front().y);
    if (len == 0.0) return;
    dx = (p.front().y - p.back().y) / len;
    dy = (p.back().x - p.front().x) / len;
}

int BuildCrossSections(BinderRecord& record, const BinderPicks& picks)
{
    SetCurrentPicks(picks);
    const double x1 = picks.X(1), y1 = picks.Y(1), x2 = picks.X(2), y2 = picks.Y(2);
    PointChain A, B;
    // A runs through both picks; B passes through P1 at right angles to it.
    int code = CutSectionProfile(record, y2 - y1, x1 - x2, (x2 - x1) * y1 - x1 * (y2 - y1), A);
    if (code != 0) return code;
    code = CutSectionProfile(record, x2 - x1, y2 - y1, -x1 * (x2 - x1) - y1 * (y2 - y1), B);
    if (code != 0) return code;
    BinderResult* result = EnsureBinderResult(record);
    if (result == nullptr) return kBinderFailed;
    // The two profiles have to meet at P1. The lower one is raised, so neither drops below its
    // cut: heights of 10 and 12 lift A by 2.
    const double zA = ProfileHeightAt(A, x1, y1), zB = ProfileHeightAt(B, x1, y1);
    if (zA < zB) ShiftProfile(A, static_cast<float>(zB - zA));
    else ShiftProfile(B, static_cast<float>(zA - zB));
    A.number = result->loopCounter++;
    B.number = result->loopCounter++;
    result->sections.push_back(std::move(A));
    result->sections.push_back(std::move(B));
    return kBinderOk;
}

int TrimSectionsAtPicks(BinderRecord& record, int useTrimPicks, const BinderPicks& picks)
{
    if (useTrimPicks <= 1) return kBinderOk;
    BinderResult* result = record.result.get();
    if (result == nullptr || result->sections.size() < 2) return kBinderFailed;
    for (int n = 0; n < 2; ++n) {
        PointChain& profile = result->sections[static_cast<std::size_t>(n)];
        std::vector<float> trimS;
        // Picks 3 and 4 trim the first section, 5 and 6 the second. A pick whose foot falls on no
        // segment leaves frac at -1 and is passed over.
        for (int k : {3 + 2 * n, 4 + 2 * n}) {
            const double px = picks.X(k), py = picks.Y(k);
            auto& pts = profile.points;
            double best = std::numeric_limits<double>::max();
            std::size_t seg = 0;
            double frac = -1.0;
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                const double dx = pts[i + 1].x - pts[i].x, dy = pts[i + 1].y - pts[i].y;
                const double l2 = dx * dx + dy * dy;
                if (l2 < 1e-7) continue;
                const double t = ((px - pts[i].x) * dx + (py - pts[i].y) * dy) / l2;
                if (t < 0.0 || t > 1.0) continue;
                const double d = std::hypot(pts[i].x + t * dx - px, pts[i].y + t * dy - py);
                if (d < best) best = d, seg = i, frac = t;
            }
            if (frac < 0.0) continue;
            ChainPoint q = pts[seg];
            const ChainPoint& e = pts[seg + 1];
            q.x += static_cast<float>(frac * (e.x - q.x));
            q.y += static_cast<float>(frac * (e.y - q.y));
            q.z += static_cast<float>(frac * (e.z - q.z));
            q.s += static_cast<float>(frac * (e.s - q.s));
            pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(seg + 1), q);
            trimS.push_back(static_cast<float>(ProfileParameterOf(profile, q.x, q.y)));
        }
        if (trimS.empty()) continue;
        const double s1 = ProfileParameterOf(profile, picks.X(1), picks.Y(1));
        const float smin = *std::min_element(trimS.begin(), trimS.end());
        const float smax = *std::max_element(trimS.begin(), trimS.end());
        // The side of P1 decides what goes, so the stretch around P1 stays. With P1 at 0 and trims
        // at 20 and 30, only the points beyond 30 are dropped.
        const bool dropAfter = smax > s1, dropBefore = smin < s1;
        // Collected in a second list, since removing an end point in place would change the chord
        // and with it each s still to be compared.
        std::vector<ChainPoint> kept;
        for (const ChainPoint& p : profile.points) {
            const double s = ProfileParameterOf(profile, p.x, p.y);
            if (dropAfter && s > smax + 1e-6) continue;
            if (dropBefore && s < smin - 1e-6) continue;
            kept.push_back(p);
        }
        profile.points = std::move(kept);
        for (std::size_t i = 0; i < profile.points.size(); ++i) profile.points[i].number = static_cast<int>(i);
        profile.pointCount = static_cast<int>(profile.points.size());
    }
    return kBinderOk;
}

int TrimProfileByAngle(PointChain& profile, double angleCosine)
{
    auto& p = profile.points;
    auto segments = [&] { return static_cast<int>(p.size()) - 1; };
    if (segments() < 2) return std::max(segments(), 0);
    // Height over length is the cosine of the angle to the vertical: a segment of 3 in plan and 4
    // in height gives 0.8.
    auto steep = [&](const ChainPoint& A, const ChainPoint& B) {
        const double dx = A.x - B.x, dy = A.y - B.y, dz = A.z - B.z;
        const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
        return len > 0.0 && std::fabs(dz / len) > angleCosine;
    };
    // A steep segment that rises from the front loses its lower point. One that falls ends the
    // walk, as it belongs to the far side, which the second loop handles from the back. Both loops
    // stop at two segments.
    for (std::size_t i = 0; i + 1 < p.size();) {
        if (!steep(p[i], p[i + 1])) {
            ++i;
            continue;
        }
        if (segments() <= 2 || p[i].z >= p[i + 1].z) break;
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (std::size_t i = p.size() - 1; i > 0;) {
        if (!steep(p[i], p[i - 1])) {
            --i;
            continue;
        }
        if (segments() <= 2 || p[i].z >= p[i - 1].z) break;
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        --i;
    }
    return segments();
}

void FlattenProfileEnd(PointChain& profile, const float p1[2], const float p2[2])
{
    auto& p = profile.points;
    if (p.size() < 2) return;
    // A profile that starts at neither pick is levelled at its back, any other at its front. The
    // outer stretch takes the height of its top: 0, 5, 3, 1 becomes 0, 5, 5, 5 at the back.
    const bool away = std::hypot(p[0].x - p1[0], p[0].y - p1[1]) >= 0.001 &&
                      std::hypot(p[0].x - p2[0], p[0].y - p2[1]) >= 0.001;
    if (away) {
        std::size_t r = p.size() - 1;
        while (r > 0 && !(p[r].z >= p[r - 1].z + 0.001f)) --r;
        for (std::size_t i = r + 1; i < p.size(); ++i) p[i].z = p[r].z;
    } else {
        std::size_t r = 0;
        while (r + 1 < p.size() && !(p[r].z >= p[r + 1].z + 0.001f)) ++r;
        for (std::size_t i = 0; i < r; ++i) p[i].z = p[r].z;
    }
}

int ClipProfileToRange(const BinderRecord& record, float extension, int section, double& low, double& high,
                       int autoExtension, const float p1[2], const float p2[2], int caller, int flattenEnds,
                       PointChain& clipped)
{
    clipped = PointChain{};
    const BinderResult* result = record.result.get();
    if (result == nullptr) return kBinderFailed;
    const PointChain* profile = nullptr;
    int n = 0;
    for (const PointChain& c : result->sections)
        if (c.active && n++ == section) profile = &c;
    if (profile == nullptr) return kBinderFailed;
    const MeshRecord& mesh = record.mesh;
    double smin = std::numeric_limits<double>::max(), smax = -smin;
    for (int i = 1; i <= mesh.nodeCount; ++i) {
        const MeshNode* node = mesh.Node(i);
        const double s = ProfileParameterOf(*profile, node->x, node->y);
        smin = std::min(smin, s), smax = std::max(smax, s);
    }
    double e = extension;
    if (autoExtension == 1) e = (smax - smin) / 2.0;
    low = smin - e;
    high = smax + e;
    // Limit points replace the clip limits but not low and high, which are already set. Numbers 0
    // and 1 bound section 0, 2 and 3 section 1.
    for (const ChainPoint& q : result->limitPoints) {
        if (q.number == 2 * section) smin = q.s;
        if (q.number == 2 * section + 1) smax = q.s;
    }
    for (const ChainPoint& q : profile->points) {
        if (q.s < smin || q.s > smax) continue;
        if (!clipped.points.empty() && std::fabs(q.s - clipped.points.back().s) < 0.001f) continue;
        clipped.points.push_back(q);
    }
    // The list can be empty here with code 0 to follow, so callers have to check the count.
    clipped.pointCount = static_cast<int>(clipped.points.size());
    if (caller == 1 && flattenEnds && clipped.points.size() >= 2) {
        bool off = false;
        for (std::size_t k = 0; k < 2; ++k)
            off = off || std::fabs(PlanOrientation(clipped.points[k].x, clipped.points[k].y, p1[0], p1[1], p2[0],
                                                   p2[1])) > 0.001;
        // One end gives its extension back, for picks level in x or in y: with nodes from 0 and e
        // = 50, low returns from -50 to 0.
        if (off) {
            double cx, cy;
            NodeCentroid(mesh, cx, cy);
            if (std::fabs(p1[0] - p2[0]) < 0.001f) (p1[0] < cx ? low += e : high -= e);
            if (std::fabs(p1[1] - p2[1]) < 0.001f) (p1[1] < cy ? low += e : high -= e);
        }
    }
    return kBinderOk;
}
