/*
 * Builds a binder surface whose edge follows a convex outline around the part. BuildOutlineBinder
 * takes the two section profiles already stored in the record's result, clips, trims and resamples
 * them, and draws the outline. BuildOutlineGrid then lays straight rows across the area, cuts them
 * at the outline, brings them to one point count and gives every point a height through
 * BlendedHeight. The grid becomes the control net of a bicubic surface, and its border becomes the
 * trim loop. The profiles must be resampled before the grid is built, because both its direction
 * and its heights come from them.
 */
#include "BinderOutlineBinder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "BinderSections.h"
#include "BinderTranslational.h"

namespace {

// Marks a point without a height. BuildOutlineGrid gives up the whole grid when a height reaches
// this size.
constexpr double kNoHeight = 3.4028235e38;

// One end of a row's stretch inside the outline. The segment is kept so that OutlineStretch can
// later follow the outline from one row end to the other.
struct RowEnd {
    double u = 0.0;        // along the row, 0 at its first grid point, 1 at its last
    std::size_t segment = 0;  // outline segment crossed
};

// Crossings of the straight row P-Q with the outline's segments, by u, duplicates at
// outline corners merged.
std::vector<RowEnd> RowCrossings(const BinderOutline& outline, const ChainPoint& P, const ChainPoint& Q)
{
    std::vector<RowEnd> ends;
    const double rx = Q.x - P.x, ry = Q.y - P.y;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const OutlinePoint& a = outline[k];
        const OutlinePoint& b = outline[(k + 1) % outline.size()];
        const double sx = b.x - a.x, sy = b.y - a.y;
        // Solves P + u(Q - P) = a + v(b - a). For a row from (0,0) to (10,0) and a segment from
        // (4,-1) to (4,1), det is 20, u is 0.4 and v is 0.5. A det near zero means that the two
        // are parallel, or that one has no length, and gives no crossing.
        const double det = rx * sy - ry * sx;
        if (std::fabs(det) < 0.000001) continue;
        const double u = ((a.x - P.x) * sy - (a.y - P.y) * sx) / det;
        const double v = ((a.x - P.x) * ry - (a.y - P.y) * rx) / det;
        // The small margin on v keeps a row that passes through a corner from slipping between two
        // segments. The corner may then be found on both, which is why equal u values are merged.
        // u itself is not limited here; the caller does that.
        if (v < -0.00001 || v > 1.00001) continue;
        bool seen = false;
        for (const RowEnd& e : ends) seen = seen || std::fabs(e.u - u) < 1e-9;
        if (!seen) ends.push_back({u, k});
    }
    std::sort(ends.begin(), ends.end(), [](const RowEnd& l, const RowEnd& r) { return l.u < r.u; });
    return ends;
}

// The difference in z counts too, despite the name.
double PlanLength(const ChainPoint& a, const ChainPoint& b) { return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z); }

// Midpoints into the longest segments, or the inner point between the two shortest, to n points.
void BringToCount(std::vector<ChainPoint>& p, std::size_t n)
{
    while (p.size() < n) {
        std::size_t k = 0;
        for (std::size_t i = 1; i + 1 < p.size(); ++i)
            if (PlanLength(p[i], p[i + 1]) > PlanLength(p[k], p[k + 1])) k = i;
        // The copy gives the midpoint the start point's other fields; just the coordinates are
        // replaced.
        ChainPoint m = p[k];
        m.x = (p[k].x + p[k + 1].x) / 2.0f, m.y = (p[k].y + p[k + 1].y) / 2.0f, m.z = (p[k].z + p[k + 1].z) / 2.0f;
        p.insert(p.begin() + static_cast<std::ptrdiff_t>(k + 1), m);
    }
    while (p.size() > n) {
        std::size_t k = 1;
        for (std::size_t i = 2; i + 1 < p.size(); ++i)
            if (PlanLength(p[i - 1], p[i]) + PlanLength(p[i], p[i + 1]) < PlanLength(p[k - 1], p[k]) + PlanLength(p[k], p[k + 1]))
                k = i;
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

ChainPoint AtPlan(double x, double y)
{
    ChainPoint p;
    p.x = static_cast<float>(x), p.y = static_cast<float>(y);
    return p;
}

// Outline start points of the segments after `from` up to `to`, forward and wrapping;
// framed by the two row ends when fewer than 2 lie between.
std::vector<ChainPoint> OutlineStretch(const BinderOutline& outline, std::size_t from, std::size_t to,
                                       const ChainPoint& first, const ChainPoint& last)
{
    std::vector<ChainPoint> p;
    // The stretch begins at the end of the crossed segment `from` and stops at the start of the
    // crossed segment `to`. With 10 outline points, from 8 to 1 gives points 9, 0 and 1. When both
    // rows' ends cross the same segment nothing lies between, and the two row ends alone form the
    // stretch.
    for (std::size_t k = (from + 1) % outline.size(); k != (to + 1) % outline.size(); k = (k + 1) % outline.size()) {
        p.push_back(AtPlan(outline[k].x, outline[k].y));
        if (p.size() > outline.size()) break;
    }
    if (p.size() < 2) {
        p.insert(p.begin(), first);
        p.push_back(last);
    }
    return p;
}

}  // namespace

// The height at a plan point on a straight ruling between the two profiles, weighted by where the
// point lies across them. A belongs to crossHigh and B to crossLow: with limits 0 and 100 and a
// point at 25, wA is 25 and wB is 75, so heights of 10 on A and 2 on B give 4.
double BlendedHeight(const PointChain& A, const PointChain& B, double x, double y, double crossLow, double crossHigh,
                     const ProfileEndSlopes& ends)
{
    if (A.points.size() < 2 || B.points.size() < 2) return -2000.0;
    double sA = ProfileParameterOf(A, x, y), sB = ProfileParameterOf(B, x, y);
    const double o = ProfileCrossOf(A, x, y);
    const double wB = crossHigh - o, wA = o - crossLow;
    double d = ProfileSlopeAt(A, sA) - ProfileSlopeAt(B, sB);
    if (std::fabs(d) > 0.00001) {
        // Walk the ruling through (x, y) until its ends have equal slopes.
        double c = d > 0.0 ? 1.0 : -1.0;
        for (int k = 0; k < 100 && std::fabs(c) > 0.000001; ++k) {
            // The ends move in opposite directions in proportion to their distance from the point,
            // so the ruling keeps passing through it. With wA 25 and wB 75, a step of 1 moves sA
            // by 75 and sB by -25, and 0.25 * 75 - 0.75 * 25 is 0.
            sB -= c * wA, sA += c * wB;
            const double next = ProfileSlopeAt(A, sA) - ProfileSlopeAt(B, sB);
            if (std::fabs(next) <= 0.00001) break;
            // A change of sign means the step went past equal slopes, so the search turns round
            // with half the step. It ends on nearly equal slopes, a tiny step or 100 rounds.
            if ((next > 0.0) != (d > 0.0)) c = -c / 2.0;
            d = next;
        }
    }
    if (wA + wB == 0.0 || !std::isfinite(sA) || !std::isfinite(sB)) return kNoHeight;
    return (ProfileHeightAtParameter(A, sA, ends) * wA + ProfileHeightAtParameter(B, sB, ends) * wB) / (wA + wB);
}

// Returns rows with equal point counts, or nothing when no grid or height can be found. The first
// and last rows follow the outline itself; those between are straight. R and S must be at least 1
// because both are divisors. The bounds of resultRecord are rewritten along the way.
std::vector<PointChain> BuildOutlineGrid(BinderRecord& resultRecord, const BinderOutline& outline, int R, int S,
                                         double dx, double dy, double crossLow, double lowA, double crossHigh,
                                         double highA, const PointChain& A, const PointChain& B,
                                         const ProfileEndSlopes& ends)
{
    struct Row {
        std::vector<ChainPoint> points;
        RowEnd start, end;
    };
    std::vector<Row> rows;
    for (int i = 0; i <= R; ++i) {
        const double c = crossLow + (crossHigh - crossLow) * i / R;
        std::vector<ChainPoint> grid;
        for (int j = 0; j <= S; ++j) {
            const double t = lowA + (highA - lowA) * j / S;
            // (dx, dy) leads from row to row and (dy, -dx) along a row. With dx = 1 and dy = 0,
            // the row at c lies at x = c and runs towards smaller y as t grows.
            grid.push_back(AtPlan(dx * c + dy * t, dy * c - dx * t));
        }
        const std::vector<RowEnd> cross = RowCrossings(outline, grid.front(), grid.back());
        // The row's stretch inside the outline: the first two crossings within the row.
        std::vector<RowEnd> inside;
        // A straight row meets a convex outline in at most two places unless it runs along an
        // edge, so two crossings bound the stretch. Rows that miss the outline are skipped.
        for (const RowEnd& e : cross)
            if (e.u >= -0.00001 && e.u <= 1.00001 && inside.size() < 2) inside.push_back(e);
        if (inside.size() < 2) continue;
        auto at = [&](double u) {
            return AtPlan(grid.front().x + u * (grid.back().x - grid.front().x),
                          grid.front().y + u * (grid.back().y - grid.front().y));
        };
        Row row{{at(inside[0].u)}, inside[0], inside[1]};
        // Grid points strictly between the crossings are kept; the margin avoids doubling an end
        // point. With S = 10 and crossings at 0.23 and 0.78, points 3 to 7 stay and the row has 7
        // points with its ends.
        for (int j = 0; j <= S; ++j) {
            const double u = static_cast<double>(j) / S;
            if (u > inside[0].u + 1e-9 && u < inside[1].u - 1e-9) row.points.push_back(grid[static_cast<std::size_t>(j)]);
        }
        row.points.push_back(at(inside[1].u));
        rows.push_back(std::move(row));
    }
    std::size_t n = 0;
    for (const Row& r : rows) n = std::max(n, r.points.size());
    // Very short rows near the tips of the outline go. The division is in integers: with n = 20 a
    // row of 4 points is dropped and one of 5 stays. The longest row passes its own test, so the
    // list can be empty only if no row was found.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [n](const Row& r) { return r.points.size() < n / 4; }),
               rows.end());
    if (rows.empty() || n < 2) return {};
    std::vector<PointChain> out(rows.size() + 2);
    const Row& first = rows.front();
    const Row& last = rows.back();
    out.front().points = OutlineStretch(outline, first.start.segment, first.end.segment, first.points.front(),
                                        first.points.back());
    // The outline runs counterclockwise, so its stretch beyond the last row goes from that row's
    // end back to its start. It is reversed afterwards to run the same way as the other rows.
    out.back().points = OutlineStretch(outline, last.end.segment, last.start.segment, last.points.back(),
                                       last.points.front());
    std::reverse(out.back().points.begin(), out.back().points.end());
    BringToCount(out.front().points, n);
    BringToCount(out.back().points, n);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<ChainPoint>& p = out[r + 1].points;
        p = rows[r].points;
        if (p.size() == n) continue;
        // A row with another count is laid out again evenly between its two ends, which stay on
        // the outline. n is at least 2 here, so n - 1 can divide.
        const ChainPoint a = p.front(), b = p.back();
        p.clear();
        for (std::size_t k = 0; k < n; ++k) {
            const double f = static_cast<double>(k) / static_cast<double>(n - 1);
            p.push_back(AtPlan(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)));
        }
    }
    bool firstPoint = true;
    for (PointChain& row : out) {
        for (ChainPoint& p : row.points) {
            const double z = BlendedHeight(A, B, p.x, p.y, crossLow, crossHigh, ends);
            // The negated test rejects NaN as well as the no-height mark.
            if (!(std::fabs(z) < kNoHeight)) return {};
            p.z = static_cast<float>(z);
            // The box starts from the first grid point, so bounds the record held before do not
            // widen it.
            if (firstPoint) {
                resultRecord.minX = resultRecord.maxX = p.x, resultRecord.minY = resultRecord.maxY = p.y;
                resultRecord.minZ = resultRecord.maxZ = p.z;
                firstPoint = false;
            }
            resultRecord.minX = std::min(resultRecord.minX, p.x), resultRecord.maxX = std::max(resultRecord.maxX, p.x);
            resultRecord.minY = std::min(resultRecord.minY, p.y), resultRecord.maxY = std::max(resultRecord.maxY, p.y);
            resultRecord.minZ = std::min(resultRecord.minZ, p.z), resultRecord.maxZ = std::max(resultRecord.maxZ, p.z);
        }
        row.pointCount = static_cast<int>(row.points.size());
    }
    return out;
}

// Goes round the border of the grid: the first row forward, the last points of the rows, the last
// row backward, then the first points in reverse. Each corner is added twice and the loop ends at
// its starting position; a grid of 4 by 4 gives 16 points. Needs at least one row, and no row may
// be empty. Numbers are drawn from the surface's own counters, so repeated corners get different
// ones.
void BuildGridTrimLoop(SplineSurfaceRecord& surface, const std::vector<PointChain>& rows)
{
    surface.trimLoops.clear();
    PointChain loop;
    loop.number = surface.loopCounter++;
    auto add = [&](const ChainPoint& q) {
        ChainPoint p = q;
        p.number = surface.pointCounter++;
        loop.points.push_back(p);
    };
    for (const ChainPoint& p : rows.front().points) add(p);
    for (const PointChain& r : rows) add(r.points.back());
    for (auto it = rows.back().points.rbegin(); it != rows.back().points.rend(); ++it) add(*it);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) add(it->points.front());
    loop.pointCount = static_cast<int>(loop.points.size());
    surface.trimLoops.push_back(std::move(loop));
}

int BuildOutlineBinder(BinderRecord& record, float extension, int autoExtension, const BinderPicks& picks,
                       double angleCosine)
{
    SetCurrentPicks(picks);
    const float p1[2] = {picks.X(1), picks.Y(1)}, p2[2] = {picks.X(2), picks.Y(2)};
    const BinderResult* sections = record.result.get();
    // Without two sections there is nothing to build on. This returns kBinderOk although no
    // surface is added, so the code alone does not prove that there is one.
    if (sections == nullptr || sections->sections.size() < 2) return kBinderOk;
    // Half the nodes' extent along each section (or the extension) before the clip.
    double half[2];
    for (int n = 0; n < 2; ++n) {
        half[n] = extension;
        if (autoExtension <= 0) continue;
        // Starting from the opposite extremes lets the first node set both limits. Node parameters
        // from -120 to 180 give a half extent of 150. The smaller of the two halves later becomes
        // the distance of the outline from the nodes.
        double lo = std::numeric_limits<double>::max(), hi = -lo;
        for (int i = 1; i <= record.mesh.nodeCount; ++i) {
            const double s = ProfileParameterOf(sections->sections[static_cast<std::size_t>(n)], record.mesh.Node(i)->x,
                                                record.mesh.Node(i)->y);
            lo = std::min(lo, s), hi = std::max(hi, s);
        }
        half[n] = (hi - lo) / 2.0;
    }
    auto widen = [](double& low, double& high) {
        low -= (high - low) / 8.0;
        high += (high - low) / 8.0;
    };
    PointChain A, B;
    double lowA, highA, lowB, highB;
    // The grid's extent along its rows is taken from A's range alone, while CrossRange supplies
    // the extent from row to row.
    if (ClipProfileToRange(record, extension, 0, lowA, highA, autoExtension, p1, p2, 2, 0, A) != 0) return kBinderOk;
    if (autoExtension > 0) widen(lowA, highA);
    if (ClipProfileToRange(record, extension, 1, lowB, highB, autoExtension, p1, p2, 2, 0, B) != 0) return kBinderOk;
    double crossLow, crossHigh;
    CrossRange(record, B, extension, autoExtension, crossLow, crossHigh);
    if (autoExtension > 0) widen(crossLow, crossHigh);
    // A profile needs 2 points to have a direction; one left with fewer by the angle limit is
    // reported as too steep.
    if (TrimProfileByAngle(A, angleCosine) < 2 || TrimProfileByAngle(B, angleCosine) < 2) return kBinderTooSteep;
    PointChain A2, B2;
    ProfileEndSlopes ends;
    const int code = ResampleSectionPair(A, B, crossLow, crossHigh, A2, B2, ends);
    if (code != 0 || A2.points.empty()) return code;
    double dx, dy;
    // The direction comes from the resampled profile, the same one that BlendedHeight measures
    // against.
    ProfileChordDirection(A2, dx, dy);
    int outlineCode = kBinderOk;
    const BinderOutline wrapped = ShrinkWrapOutline(record, std::min(half[0], half[1]), outlineCode);
    if (outlineCode != kBinderOk) return kBinderFailed;
    // The convex form is what lets BuildOutlineGrid treat a row's stretch as one piece between two
    // crossings.
    const BinderOutline outline = MakeOutlineConvex(wrapped, outlineCode);
    if (outlineCode != kBinderOk) return kBinderFailed;
    if (outline.empty()) return kBinderOk;
    BinderRecord* resultRecord = NewBinderRecord(&record, true);
    if (resultRecord == nullptr) return kBinderFailed;
    int R, S;
    // R divides the distance across the rows and S the length along them, in the order in which
    // BuildOutlineGrid expects them.
    BinderGridIntervals(record, crossHigh - crossLow, highA - lowA, R, S);
    try {
        const std::vector<PointChain> rows =
            BuildOutlineGrid(*resultRecord, outline, R, S, dx, dy, crossLow, lowA, crossHigh, highA, A2, B2, ends);
        // A bicubic net needs 4 rows and 4 points a row.
        if (rows.size() < 4 || rows.front().points.size() < 4) {
            std::fprintf(stderr, "binder: the outline leaves no grid of 4 by 4 points with heights\n");
            return kBinderFailed;
        }
        SplineSurfaceRecord surface;
        if (SetupBinderSurface(surface, 3, 3, static_cast<int>(rows.size()) - 1,
                               static_cast<int>(rows.front().points.size()) - 1) != 0)
            return kBinderFailed;
        BuildOutlineControlNet(surface, rows);
        BuildGridTrimLoop(surface, rows);
        return AddSurfaceToResult(*resultRecord, std::move(surface));
    } catch (const std::bad_alloc&) {
        return kBinderFailed;
    }
}
