/*
 * Builds a surface as the sum of the heights of two crossing section profiles and stores it as a
 * cubic B-spline with a trim loop. BuildTranslationalBinder clips and trims the profiles, chooses
 * a grid, sets up an empty surface and has BuildRectangleNet fill it before the result record
 * takes it over. Grid samples become control values by interpolation along the rows, then the
 * columns. Net and loop draw their numbers from the same counters in the surface, so the loop's
 * numbers follow the net's.
 */
#include "BinderTranslational.h"

#include <cmath>
#include <new>

#include "BinderSections.h"
#include "MeshChecks.h"

// Needs at least as many intervals n as the degree p, or the knot count no longer fits the control
// points. With n = 4 and p = 3 the knots are 0 0 0 0 1 2 2 2 2, nine for five control points.
int SetupBinderSurface(SplineSurfaceRecord& s, int degreeU, int degreeV, int intervalsU, int intervalsV)
{
    s = SplineSurfaceRecord{};
    s.degreeU = degreeU, s.degreeV = degreeV;
    s.countU = intervalsU + 1, s.countV = intervalsV + 1;
    auto knots = [](int n, int p) {
        std::vector<float> k;
        for (int i = 0; i <= p; ++i) k.push_back(0.0f);
        for (int i = 1; i <= n - p; ++i) k.push_back(static_cast<float>(i));
        for (int i = 0; i <= p; ++i) k.push_back(static_cast<float>(n - p + 1));
        return k;
    };
    try {
        s.knotsU = knots(intervalsU, degreeU);
        s.knotsV = knots(intervalsV, degreeV);
        s.control.assign(static_cast<std::size_t>(s.countU) * static_cast<std::size_t>(s.countV) * 3, 0.0f);
    } catch (const std::bad_alloc&) {
        return kBinderFailed;
    }
    return kBinderOk;
}

// Solves (P[j-1] + 4 P[j] + P[j+1]) / 6 = o[j] for the inner values by repeated sweeps from P = o;
// the two end values stay as given. The sweeps change P in place and keep comparing with o, so the
// arrays must be separate. For o = 0, 6, 0 the first correction is 0.5 * 6 + 0 = 3, so P[1] = 9,
// and (0 + 36 + 0) / 6 gives 6 back.
void InterpolateControlPoints(int count, const float* o, float* P)
{
    for (int j = 0; j < count; ++j) P[j] = o[j];
    float last = 0.0f, beforeLast = 0.0f;
    for (int pass = 1;; ++pass) {
        if (pass >= 6 && std::fabs(last - beforeLast) <= 0.000001f) return;
        float m = 0.0f;
        for (int j = 1; j <= count - 2; ++j) {
            const float c = 0.5f * (o[j] - (P[j - 1] + P[j + 1]) / 2.0f) + (o[j] - P[j]);
            P[j] += c;
            if (j == 1 || c > m) m = c;
        }
        if (count > 2 && m <= 0.0001f) return;
        beforeLast = last;
        last = m;
    }
}

void InterpolateChain(PointChain& chain)
{
    const int n = static_cast<int>(chain.points.size());
    std::vector<float> in(static_cast<std::size_t>(n)), out(static_cast<std::size_t>(n));
    for (int axis = 0; axis < 3; ++axis) {
        auto field = [axis](ChainPoint& p) -> float& { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
        for (int i = 0; i < n; ++i) in[static_cast<std::size_t>(i)] = field(chain.points[static_cast<std::size_t>(i)]);
        InterpolateControlPoints(n, in.data(), out.data());
        for (int i = 0; i < n; ++i) field(chain.points[static_cast<std::size_t>(i)]) = out[static_cast<std::size_t>(i)];
    }
}

// An empty mesh gives 0, which makes BuildTranslationalBinder keep its default grid instead of
// dividing by the area.
double MeanElementArea(const MeshRecord& mesh)
{
    if (mesh.elementCount <= 0) return 0.0;
    double sum = 0.0;
    for (int e = 0; e < mesh.elementCount; ++e) sum += ElementArea(mesh, e);
    return sum / mesh.elementCount;
}

int AddSurfaceToResult(BinderRecord& record, SplineSurfaceRecord&& surface)
{
    BinderResult* result = EnsureBinderResult(record);
    if (result == nullptr) return kBinderFailed;
    result->surfaceCounter = 0;
    result->loopCounter = surface.loopCounter;
    result->pointCounter = surface.pointCounter;
    surface.number = 0;
    result->surfaces.push_back(std::move(surface));
    return kBinderOk;
}

// Border points of the grid enter the net unchanged: the outer rows and columns are not
// interpolated along their own length, and interpolation across them keeps end values. The grid
// needs at least one row, and surface.control must already have room for all its points.
void BuildOutlineControlNet(SplineSurfaceRecord& surface, const std::vector<PointChain>& grid)
{
    const std::size_t o = grid.size() - 1, t = grid.front().points.size() - 1;
    std::vector<PointChain> rows(grid);
    for (std::size_t i = 0; i <= o; ++i) {
        rows[i].number = surface.loopCounter++;
        for (ChainPoint& p : rows[i].points) p.number = surface.pointCounter++;
        if (i != 0 && i != o) InterpolateChain(rows[i]);
    }
    for (std::size_t j = 0; j <= t; ++j) {
        PointChain column;
        for (std::size_t i = 0; i <= o; ++i) column.points.push_back(rows[i].points[j]);
        if (j != 0 && j != t) InterpolateChain(column);
        for (std::size_t i = 0; i <= o; ++i) {
            const ChainPoint& p = column.points[i];
            // The row index runs fastest. With o = 4, row 2 of column 3 is control point 3 * 5 + 2
            // = 17 and starts at float 51.
            float* c = &surface.control[3 * (j * (o + 1) + i)];
            c[0] = p.x, c[1] = p.y, c[2] = p.z;
        }
    }
}

namespace {

// Both parameters are measured from the plan origin, along t0 and t1. The sum of the profile
// heights counts the height at the crossing twice, so z1 is taken off once: heights 12 and 9 with
// z1 = 10 give 11. The profiles are not owned and must outlive the frame.
struct Frame {
    double t0x, t0y, t1x, t1y, z1;
    const PointChain* profile0;
    const PointChain* profile1;
    ChainPoint At(double s0, double s1) const
    {
        ChainPoint p;
        const double x = s1 * t1x + s0 * t0x, y = s1 * t1y + s0 * t0y;
        p.x = static_cast<float>(x), p.y = static_cast<float>(y);
        p.z = static_cast<float>(ProfileHeightAt(*profile0, x, y) + ProfileHeightAt(*profile1, x, y) - z1);
        return p;
    }
};

void Widen(BinderRecord& r, const ChainPoint& p, bool first)
{
    if (first) {
        r.minX = r.maxX = p.x, r.minY = r.maxY = p.y, r.minZ = r.maxZ = p.z;
        return;
    }
    r.minX = std::min(r.minX, p.x), r.maxX = std::max(r.maxX, p.x);
    r.minY = std::min(r.minY, p.y), r.maxY = std::max(r.maxY, p.y);
    r.minZ = std::min(r.minZ, p.z), r.maxZ = std::max(r.maxZ, p.z);
}

// The record's box is widened by the samples before they are interpolated, so control points may
// lie outside it. The first sample replaces the old box.
void BuildControlNet(BinderRecord& resultRecord, SplineSurfaceRecord& surface, const Frame& f, int o, int t,
                     double low0, double high0, double low1, double high1)
{
    std::vector<PointChain> rows(static_cast<std::size_t>(o + 1));
    for (int i = 0; i <= o; ++i) {
        const double s1 = low1 + (high1 - low1) * i / o;
        for (int j = 0; j <= t; ++j) {
            const ChainPoint p = f.At(low0 + (high0 - low0) * j / t, s1);
            Widen(resultRecord, p, i == 0 && j == 0);
            rows[static_cast<std::size_t>(i)].points.push_back(p);
        }
    }
    BuildOutlineControlNet(surface, rows);
}

// Each side starts at the corner where the previous one ended, so corners occur twice: o = t = 4
// gives 4 * 5 = 20 points. The centroid of profile1, taken without its last point, marks the side
// of the line P1-P2 that stays.
void BuildBoundaryLoop(SplineSurfaceRecord& surface, const Frame& f, int o, int t, double low0, double high0,
                       double low1, double high1, const BinderPicks* picks)
{
    const PointChain& p1 = *f.profile1;
    double cx = 0.0, cy = 0.0;
    const std::size_t n = p1.points.size() > 1 ? p1.points.size() - 1 : p1.points.size();
    for (std::size_t i = 0; i < n; ++i) cx += p1.points[i].x, cy += p1.points[i].y;
    if (n > 0) cx /= static_cast<double>(n), cy /= static_cast<double>(n);
    const double E = picks ? PlanOrientation(cx, cy, picks->X(1), picks->Y(1), picks->X(2), picks->Y(2)) : 0.0;
    PointChain loop;
    loop.number = surface.loopCounter++;
    auto add = [&](double s0, double s1, bool side4) {
        ChainPoint p = f.At(s0, s1);
        p.number = surface.pointCounter++;
        // Opposite signs of D and E put the point across the line from the centroid. Only x and y
        // move to the foot; z keeps the height from before the move.
        if (side4 && picks != nullptr) {
            const double D = PlanOrientation(p.x, p.y, picks->X(1), picks->Y(1), picks->X(2), picks->Y(2));
            float foot[3];
            const float q[3] = {p.x, p.y, p.z};
            if (D * E < 0.0 && FootOnLine(q, &picks->p[0], &picks->p[3], foot)) p.x = foot[0], p.y = foot[1];
        }
        loop.points.push_back(p);
    };
    for (int i = 0; i <= o; ++i) add(low0, low1 + (high1 - low1) * i / o, false);
    for (int j = 0; j <= t; ++j) add(low0 + (high0 - low0) * j / t, high1, false);
    for (int i = o; i >= 0; --i) add(high0, low1 + (high1 - low1) * i / o, false);
    for (int j = t; j >= 0; --j) add(low0 + (high0 - low0) * j / t, low1, true);
    loop.pointCount = static_cast<int>(loop.points.size());
    surface.trimLoops.push_back(std::move(loop));
}

}  // namespace

// The surface must come from SetupBinderSurface with the same o and t, since these set where the
// net is written in its control array.
void BuildRectangleNet(BinderRecord& resultRecord, SplineSurfaceRecord& surface, const PointChain& profile0,
                       const PointChain& profile1, double t0x, double t0y, double t1x, double t1y, double zPick,
                       int o, int t, double low0, double high0, double low1, double high1,
                       const BinderPicks* picks)
{
    const Frame f{t0x, t0y, t1x, t1y, zPick, &profile0, &profile1};
    BuildControlNet(resultRecord, surface, f, o, t, low0, high0, low1, high1);
    BuildBoundaryLoop(surface, f, o, t, low0, high0, low1, high1, picks);
}

int BuildTranslationalBinder(BinderRecord& record, float extension, int autoExtension, const BinderPicks& picks,
                             double angleCosine, int flattenEnds)
{
    SetCurrentPicks(picks);
    const float p1[2] = {picks.X(1), picks.Y(1)}, p2[2] = {picks.X(2), picks.Y(2)};
    PointChain profile0, profile1;
    double low0, high0, low1, high1;
    int code = ClipProfileToRange(record, extension, 0, low0, high0, autoExtension, p1, p2, 1, flattenEnds, profile0);
    // Section 1 is clipped only if section 0 succeeded. A failure returns before low1 and high1,
    // which may still be unset, are read.
    if (code == 0)
        code = ClipProfileToRange(record, extension, 1, low1, high1, autoExtension, p1, p2, 1, flattenEnds, profile1);
    if (code != 0) return code;
    if (TrimProfileByAngle(profile0, angleCosine) < 2) return kBinderTooSteep;
    if (flattenEnds) FlattenProfileEnd(profile1, p1, p2);
    if (TrimProfileByAngle(profile1, angleCosine) < 2) return kBinderTooSteep;
    double t1x, t1y;
    ProfileChordDirection(profile0, t1x, t1y);
    // Made only after both profiles have passed, so the returns above come before there is a new
    // record.
    BinderRecord* resultRecord = NewBinderRecord(&record, true);
    if (resultRecord == nullptr) return kBinderFailed;
    const double A = MeanElementArea(record.mesh);
    // Each direction gets a quarter of its range over the mean area, but at least 4 intervals,
    // enough for degree 3. Range 100 with area 5 gives 20 and so 5 intervals; range 10 gives 2,
    // then 2 / 4 = 0, raised to 4. The cap also keeps the casts to int within range and allows at
    // most 1000 intervals.
    int k0 = 4, k1 = 4;
    if (A != 0.0) {
        const double r1 = std::ceil(std::fabs(high1 - low1) / A), r0 = std::ceil(std::fabs(high0 - low0) / A);
        // Grid size is capped so that a tiny element area cannot ask for an absurd net.
        k1 = static_cast<int>(std::min(r1, 4000.0)), k0 = static_cast<int>(std::min(r0, 4000.0));
    }
    const int o = std::max(k1 / 4, 4), t = std::max(k0 / 4, 4);
    SplineSurfaceRecord surface;
    if (SetupBinderSurface(surface, 3, 3, o, t) != 0) return kBinderFailed;
    try {
        // t0 is t1 turned back by 90 degrees (t1 is t0 turned by +90).
        BuildRectangleNet(*resultRecord, surface, profile0, profile1, t1y, -t1x, t1x, t1y, picks.Z(1), o, t, low0,
                          high0, low1, high1, &picks);
    } catch (const std::bad_alloc&) {
        return kBinderFailed;
    }
    return AddSurfaceToResult(*resultRecord, std::move(surface));
}
