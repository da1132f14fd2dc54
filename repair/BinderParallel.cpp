/*
 * Turns two parallel cuts through the mesh, one at each of the picks 1 and 2, into a bicubic
 * surface blended between them. BuildParallelSections runs first: it cuts both profiles, extends
 * the ends of each from the other and stores the pair in the record's result. BuildParallelBinder
 * then works on clipped copies of the stored sections, trims steep ends, matches their slopes and
 * builds the net. The matching needs points sorted by s with slopes that fall along it.
 */
#include "BinderParallel.h"

#include <cmath>
#include <limits>
#include <new>

#include "BinderSections.h"
#include "BinderTranslational.h"

// Beyond the ends the slope goes on falling, so the order of slopes along s holds there too: a
// first slope of 0.5 at s = 10 gives 2.5 at s = 8. An empty profile gives 0.
double ProfileSlopeAt(const PointChain& profile, double s)
{
    const auto& p = profile.points;
    if (p.empty()) return 0.0;
    if (s < p.front().s) return p.front().slope + (p.front().s - s);
    if (s > p.back().s) return p.back().slope - (s - p.back().s);
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        if (s <= p[i + 1].s) {
            const double span = p[i + 1].s - p[i].s;
            return span == 0.0 ? p[i].slope : p[i].slope + (s - p[i].s) * (p[i + 1].slope - p[i].slope) / span;
        }
    return p.back().slope;
}

namespace {

int CutWithSlopes(const BinderRecord& record, double a, double b, double c, PointChain& profile)
{
    const int code = CutSectionProfile(record, a, b, c, profile);
    if (code != 0) return code;
    return ComputeProfileSlopes(profile);
}

// Keeps the list sorted by s. A point within 0.001 of a neighbour is dropped and the one already
// there stays.
void Insert(std::vector<ChainPoint>& points, const ChainPoint& q)
{
    if (points.empty() || q.s < points.front().s - 0.001f) {
        points.insert(points.begin(), q);
        return;
    }
    std::size_t r = 0;
    while (r + 1 < points.size() && points[r + 1].s <= q.s) ++r;
    if (std::fabs(points[r].s - q.s) < 0.001f || (r + 1 < points.size() && std::fabs(points[r + 1].s - q.s) < 0.001f))
        return;
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(r + 1), q);
}

// The model point moved by the offset, pulled to 0.3 of the way from `from` towards it.
ChainPoint Pulled(const ChainPoint& from, ChainPoint c, float ox, float oy, float oz, float ds)
{
    // The offset carries the model's matching point onto the profile's end, so what remains is the
    // model's shape continued from there. With from.s = 10 and a shifted c.s of 0, the new s is 10
    // + 0.3 * (0 - 10) = 7.
    c.x -= ox, c.y -= oy, c.z -= oz, c.s -= ds;
    ChainPoint q = from;
    q.x += 0.3f * (c.x - from.x), q.y += 0.3f * (c.y - from.y), q.z += 0.3f * (c.z - from.z);
    q.s += 0.3f * (c.s - from.s);
    return q;
}

// Extends the ends of one profile from the other where its end slopes fall short.
int ExtendEnds(PointChain& self, const PointChain& other)
{
    auto& t = self.points;
    const auto& o = other.points;
    if (t.empty() || o.empty()) return kBinderNoProfile;
    if (t.front().slope < o.front().slope) {
        // Slopes fall along s, so this stops at the first point of the other profile whose slope
        // is not above this one's start. The points before it supply the shape to add; with no
        // such point there is nothing to line up.
        std::size_t k = 0;
        while (k < o.size() && o[k].slope > t.front().slope) ++k;
        if (k == o.size()) return kBinderProfileEnd;
        const ChainPoint first = t.front();
        const float ox = o[k].x - first.x, oy = o[k].y - first.y, oz = o[k].z - first.z, ds = o[k].s - first.s;
        for (std::size_t m = k + 1; m-- > 0;) Insert(t, Pulled(t.front(), o[m], ox, oy, oz, ds));
    }
    if (t.back().slope > o.back().slope) {
        std::size_t k = o.size();
        while (k > 0 && o[k - 1].slope < t.back().slope) --k;
        if (k == 0) return kBinderProfileEnd;
        --k;
        const ChainPoint last = t.back();
        const float ox = o[k].x - last.x, oy = o[k].y - last.y, oz = o[k].z - last.z, ds = o[k].s - last.s;
        for (std::size_t m = k; m < o.size(); ++m) Insert(t, Pulled(last, o[m], ox, oy, oz, ds));
    }
    // The added points carry a slope copied from the old end, so the slopes are worked out again
    // before they are compared.
    return ComputeProfileSlopes(self);
}

// The s where the profile's slope equals the given one, between points k-1 and k.
float EqualSlopeAt(const std::vector<ChainPoint>& p, std::size_t k, float slope)
{
    // Slope is taken as linear in s between the two points: 0.4 at s = 10 and 0.2 at s = 20 put a
    // slope of 0.3 at s = 15. Equal slopes would divide by zero, so point k is used.
    if (k == 0) return p[0].s;
    const float d = p[k].slope - p[k - 1].slope;
    if (d == 0.0f) return p[k].s;
    return p[k - 1].s + (slope - p[k - 1].slope) * (p[k].s - p[k - 1].s) / d;
}

// Needs at least two points, since k + 1 is read without a test; ResampleOne checks this first.
ChainPoint PointAtParameter(const std::vector<ChainPoint>& p, float s, float slope)
{
    std::size_t k = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        if (p[i].s < s) k = i;
    const ChainPoint& A = p[k];
    const ChainPoint& B = p[k + 1];
    const float f = B.s == A.s ? 0.0f : (s - A.s) / (B.s - A.s);
    ChainPoint q = A;
    q.x += f * (B.x - A.x), q.y += f * (B.y - A.y), q.z += f * (B.z - A.z);
    q.s = s, q.slope = slope;
    return q;
}

// One pass: A cut to the stretch where its slopes match B's ends, placed at cross c.
int ResampleOne(const PointChain& A, const PointChain& B, float cross, PointChain& out)
{
    // The cut points go into a copy, because A has to stay whole for the second pass, where it is
    // the model for B.
    std::vector<ChainPoint> p = A.points;
    if (p.size() < 2 || B.points.empty()) return kBinderNoProfile;
    float start = p.front().s, end = p.back().s;
    // A start with a higher slope than B's has no counterpart on B and is cut off where the slopes
    // are equal. If A starts at 0.8 and B at 0.5, the stretch of A above 0.5 goes.
    if (p.front().slope > B.points.front().slope) {
        std::size_t k = 0;
        while (k < p.size() && p[k].slope > B.points.front().slope) ++k;
        if (k == p.size()) return kBinderProfileEnd;
        start = EqualSlopeAt(p, k, B.points.front().slope);
        Insert(p, PointAtParameter(p, start, B.points.front().slope));
    }
    if (p.back().slope < B.points.back().slope) {
        std::size_t k = p.size();
        while (k > 0 && p[k - 1].slope < B.points.back().slope) --k;
        if (k == 0) return kBinderProfileEnd;
        end = k < p.size() ? EqualSlopeAt(p, k, B.points.back().slope) : p.back().s;
        Insert(p, PointAtParameter(p, end, B.points.back().slope));
    }
    out = PointChain{};
    for (const ChainPoint& q : p)
        if (q.s >= start - 0.001f && q.s <= end + 0.001f &&
            (out.points.empty() || std::fabs(q.s - out.points.back().s) >= 0.001f))
            out.points.push_back(q);
    // The direction has to be read before the points move. (dy, -dx) runs along the chord and (dx,
    // dy) across it, so each point keeps its s and takes the given cross coordinate.
    double dx, dy;
    ProfileChordDirection(out, dx, dy);
    for (ChainPoint& q : out.points) {
        q.x = static_cast<float>(q.s * dy + cross * dx);
        q.y = static_cast<float>(cross * dy - q.s * dx);
    }
    out.pointCount = static_cast<int>(out.points.size());
    return kBinderOk;
}

}  // namespace

int ResampleSectionPair(const PointChain& A, const PointChain& B, double crossLow, double crossHigh, PointChain& outA,
                        PointChain& outB, ProfileEndSlopes& ends)
{
    int code = ResampleOne(A, B, static_cast<float>(crossHigh), outA);
    if (code == 0) code = ResampleOne(B, A, static_cast<float>(crossLow), outB);
    // Both results are emptied together with code 0, so a caller has to look at the points as well
    // as at the code.
    if (code == kBinderNoProfile || outA.points.size() < 2 || outB.points.size() < 2) {
        outA = PointChain{}, outB = PointChain{};
        return kBinderOk;
    }
    if (code != 0) return code;
    ends.lower = std::min(B.points.front().slope, A.points.front().slope);
    ends.upper = std::max(B.points.back().slope, A.points.back().slope);
    return kBinderOk;
}

// Beyond the ends the height follows the slopes in ends: a last point at s = 10, z = 5 with upper
// = -0.5 gives 4 at s = 12. An empty profile gives -100.
double ProfileHeightAtParameter(const PointChain& profile, double s, const ProfileEndSlopes& ends)
{
    const auto& p = profile.points;
    if (p.empty()) return -100.0;
    if (s < p.front().s) return p.front().z + (s - p.front().s) * ends.lower;
    if (s > p.back().s) return p.back().z - (p.back().s - s) * ends.upper;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        if (s <= p[i + 1].s)
            return p[i + 1].s == p[i].s ? p[i].z : p[i].z + (s - p[i].s) * (p[i + 1].z - p[i].z) / (p[i + 1].s - p[i].s);
    return p.back().z;
}

void CrossRange(const BinderRecord& record, const PointChain& B, double extension, int autoExtension, double& low,
                double& high)
{
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (int i = 1; i <= record.mesh.nodeCount; ++i) {
        const double c = ProfileCrossOf(B, record.mesh.Node(i)->x, record.mesh.Node(i)->y);
        lo = std::min(lo, c), hi = std::max(hi, c);
    }
    const double e = autoExtension > 0 ? (hi - lo) / 2.0 : extension;
    low = lo - e, high = hi + e;
}

void BinderGridIntervals(const BinderRecord& record, double crossSpan, double sectionSpan, int& rows, int& columns)
{
    const double M = MeanElementArea(record.mesh);
    int kU = 4, kV = 4;
    // A span of 200 with a mean of 5 gives 40 and so 10 intervals. The cap of 4000 comes before
    // the cast to int and limits the result to 1000; a mean of 0 leaves 4.
    if (M != 0.0) {
        kU = static_cast<int>(std::min(std::ceil(std::fabs(crossSpan) / M), 4000.0));
        kV = static_cast<int>(std::min(std::ceil(std::fabs(sectionSpan) / M), 4000.0));
    }
    rows = std::max(4, kU / 4), columns = std::max(4, kV / 4);
}

int BuildParallelSections(BinderRecord& record, const BinderPicks& picks)
{
    SetCurrentPicks(picks);
    const double x1 = picks.X(1), y1 = picks.Y(1), x2 = picks.X(2), y2 = picks.Y(2);
    PointChain A, B;
    // Both cutting lines have P2 - P1 as their normal; the constant puts A through P2 and B
    // through P1.
    int code = CutWithSlopes(record, x2 - x1, y2 - y1, -(x2 - x1) * x2 - (y2 - y1) * y2, A);
    if (code != 0) return code;
    code = CutWithSlopes(record, x2 - x1, y2 - y1, -(x2 - x1) * x1 - (y2 - y1) * y1, B);
    if (code != 0) return code;
    // B is extended from the already extended A. The sections are stored only after both have
    // succeeded, so a failure leaves no half pair.
    code = ExtendEnds(A, B);
    if (code == 0) code = ExtendEnds(B, A);
    if (code != 0) return code;
    BinderResult* result = EnsureBinderResult(record);
    if (result == nullptr) return kBinderFailed;
    A.points.front().number = 0;
    B.points.front().number = 1;
    A.number = result->loopCounter++;
    B.number = result->loopCounter++;
    result->sections.push_back(std::move(A));
    result->sections.push_back(std::move(B));
    return kBinderOk;
}

int BuildParallelBinder(BinderRecord& record, float extension, int autoExtension, const BinderPicks& picks,
                        double angleCosine)
{
    SetCurrentPicks(picks);
    const float p1[2] = {picks.X(1), picks.Y(1)}, p2[2] = {picks.X(2), picks.Y(2)};
    PointChain A, B;
    double lowA, highA, lowB, highB;
    if (ClipProfileToRange(record, extension, 0, lowA, highA, autoExtension, p1, p2, 2, 0, A) != 0) return 0;
    if (ClipProfileToRange(record, extension, 1, lowB, highB, autoExtension, p1, p2, 2, 0, B) != 0)
        return kBinderTooSteep;
    if (TrimProfileByAngle(A, angleCosine) < 2 || TrimProfileByAngle(B, angleCosine) < 2) return kBinderTooSteep;
    double crossLow, crossHigh;
    // The cross coordinate grows from P1 towards P2, which is why B sits at crossLow and A at
    // crossHigh.
    CrossRange(record, B, extension, autoExtension, crossLow, crossHigh);
    PointChain A2, B2;
    ProfileEndSlopes ends;
    const int code = ResampleSectionPair(A, B, crossLow, crossHigh, A2, B2, ends);
    if (code != 0 || A2.points.empty()) return code;
    BinderRecord* resultRecord = NewBinderRecord(&record, true);
    if (resultRecord == nullptr) return kBinderFailed;
    int o, t;
    BinderGridIntervals(record, crossHigh - crossLow, highA - lowA, o, t);
    SplineSurfaceRecord surface;
    if (SetupBinderSurface(surface, 3, 3, o, t) != 0) return kBinderFailed;
    double dx, dy;
    ProfileChordDirection(A2, dx, dy);
    // Rows along the cross coordinate, columns along s; the translational heights of A' and B'.
    try {
        BuildRectangleNet(*resultRecord, surface, A2, B2, dy, -dx, dx, dy, picks.Z(1), o, t, lowA, highA, crossLow,
                          crossHigh, nullptr);
    } catch (const std::bad_alloc&) {
        return kBinderFailed;
    }
    return AddSurfaceToResult(*resultRecord, std::move(surface));
}
