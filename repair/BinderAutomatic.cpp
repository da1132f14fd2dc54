/*
 * Tries 90 section directions through the first pick and turns the best one into a ruled surface.
 * For a direction, one cut through the part gives a root ruling; seeds beside each ruling then
 * lead to further rulings, first on its right and then on its left, until no seed is left. Each
 * new ruling rests on a point of its section profile, and the largest height spread met on the way
 * is the direction's measure. The smallest measure wins: its rulings are built again, lowered by
 * that measure and used for both the control points and the trim loop. The current picks must be
 * set before a direction is evaluated.
 */
#include "BinderAutomatic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>

#include "BinderParallel.h"
#include "BinderSections.h"
#include "BinderTranslational.h"

namespace {

constexpr double kBig = std::numeric_limits<double>::max();

// A point a step beside a ruling from which the next section line is tried; a seed
// is used once.
struct Seed {
    // The sign of step tells the side: positive lies left of the ruling, negative right. Seeds
    // found from a child ruling keep the sign, so a branch marches away from the root.
    double x = 0.0, y = 0.0, step = 0.0;
    bool active = true;
};
// One accepted ruling in the search tree. The parent pointer does not own; it is null for the
// root, and following it upwards is how the search backs out of a finished branch.
struct SearchNode {
    SearchNode* parent = nullptr;
    std::vector<Seed> seeds;  // newest last
    PointChain ruling;
};

// Owns the nodes of the direction being tried. They are held by unique_ptr so that parent pointers
// stay valid while the vector grows.
struct Search {
    BinderRecord& record;
    const BinderOutline& outline;
    std::vector<std::unique_ptr<SearchNode>> nodes;
};

// Where the line through (x, y) along the unit direction crosses the outline: the
// coordinate along the direction and -1 where the outline enters (runs to the right of
// the line's left normal), +1 where it leaves.
std::vector<std::pair<double, int>> LineCrossings(const BinderOutline& outline, double x, double y, double dirX,
                                                  double dirY)
{
    const double nx = -dirY, ny = dirX;
    std::vector<std::pair<double, int>> crossings;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const OutlinePoint& P = outline[i];
        const OutlinePoint& Q = outline[(i + 1) % outline.size()];
        const double dP = nx * (P.x - x) + ny * (P.y - y), dQ = nx * (Q.x - x) + ny * (Q.y - y);
        // Edges wholly on one side of the line, or parallel to it, are skipped. An end exactly on
        // the line gives a zero product and still counts, so a corner on the line can be reported
        // once for each of its two edges.
        if (dP * dQ > 0.0 || dP == dQ) continue;
        // With dP = 2 and dQ = -1 the crossing lies 2/3 of the way from P to Q, and the edge runs
        // to the right, so its sign is -1. The coordinate s counts from the origin of the plan,
        // not from (x, y).
        const double f = dP / (dP - dQ);
        const double s = (P.x + f * (Q.x - P.x)) * dirX + (P.y + f * (Q.y - P.y)) * dirY;
        crossings.push_back({s, nx * (Q.x - P.x) + ny * (Q.y - P.y) < 0.0 ? -1 : 1});
    }
    return crossings;
}

void Unit(double& x, double& y)
{
    const double l = std::hypot(x, y);
    if (l > 0.0) x /= l, y /= l;
}

void ChordDirection(const PointChain& c, double& dx, double& dy)
{
    dx = c.points.back().x - c.points.front().x;
    dy = c.points.back().y - c.points.front().y;
    Unit(dx, dy);
}

// Lays a straight two-point ruling through (x, y, z), rising by slope per unit of length in plan.
// Point 0 is the end that lies further back along the direction, which lets the surface join equal
// ends of neighbouring rulings. Returns false, with the ruling untouched, when the point has no
// proper chord in the outline.
bool MakeRuling(const BinderOutline& outline, double x, double y, double z, double slope, double dirX, double dirY,
                PointChain& ruling)
{
    Unit(dirX, dirY);
    double low, high;
    if (!OutlineChord(outline, x, y, dirX, dirY, low, high)) return false;
    // Each end is drawn in by 0.5 % of the chord, so a chord from 0 to 100 gives a ruling from 0.5
    // to 99.5, just inside the outline.
    const double shrink = 0.005 * (high - low);
    low += shrink, high -= shrink;
    const double u = x * dirX + y * dirY;
    ruling = PointChain{};
    for (double s : {low, high}) {
        ChainPoint p;
        p.s = static_cast<float>(s);
        p.x = static_cast<float>(x + (s - u) * dirX);
        p.y = static_cast<float>(y + (s - u) * dirY);
        p.z = static_cast<float>(z + (s - u) * slope);
        p.slope = static_cast<float>(slope);
        ruling.points.push_back(p);
    }
    ruling.pointCount = 2;
    return true;
}

// The upper-hull profile of a line through a seed inside the outline; without a cut, a
// straight ruling continuing the parent's (extrapolated from the grandparent's).
int ProfileInOutline(Search& search, double sx, double sy, double a, double b, double c, const SearchNode* parent,
                     PointChain& profile, bool& found)
{
    found = false;
    const double len = std::hypot(a, b);
    if (len * len < 0.000001) return kBinderDegenerateLine;
    // The line is a*x + b*y + c = 0. Its direction is the normal (a, b) turned clockwise, so (a,
    // b) points to the left of the section.
    const double dirX = b / len, dirY = -a / len;
    double low, high;
    // A seed without a chord is no error: found stays false and the caller goes on to its next
    // line.
    if (!OutlineChord(search.outline, sx, sy, dirX, dirY, low, high)) return kBinderOk;
    const int code = CutSectionProfileInWindow(search.record, a, b, c, 0.000001, low, high, profile);
    if (code == kBinderOk) {
        found = profile.points.size() >= 2;
        // A missing crossing, a missing profile or one with fewer than two points falls through to
        // the straight continuation below; other codes end the search.
        if (found) return kBinderOk;
    } else if (code != kBinderNoCrossing && code != kBinderNoProfile) {
        return code;
    }
    if (parent == nullptr) return kBinderOk;
    double h = ProfileHeightAt(parent->ruling, sx, sy);
    // Carries the last change of height on by one more step: with 10 on the parent and 8 on the
    // grandparent, both asked at the seed, the new ruling gets 12 there.
    if (parent->parent != nullptr) h = 2.0 * h - ProfileHeightAt(parent->parent->ruling, sx, sy);
    found = MakeRuling(search.outline, sx, sy, h, parent->ruling.points[0].slope, dirX, dirY, profile);
    return kBinderOk;
}

// The spread of the profile's heights above a ruling.
double Spread(const PointChain& profile, const PointChain& ruling)
{
    double lo = kBig, hi = -kBig;
    for (const ChainPoint& p : profile.points) {
        const double d = p.z - ProfileHeightAt(ruling, p.x, p.y);
        lo = std::min(lo, d), hi = std::max(hi, d);
    }
    return hi - lo;
}

// Picks the ruling for one line of the fan and accepts it only if it improves on fanBest. The
// parallel line, k = 0, sets fanBest without comparing, so it has to be tried first. A turned line
// that loses leaves ruling and fanBest as they were.
bool BestRuling(const BinderOutline& outline, const PointChain& parent, const PointChain& profile, int k,
                double& fanBest, PointChain& ruling, double& measure)
{
    double dx, dy;
    ChordDirection(profile, dx, dy);
    // A parallel ruling keeps the parent's slope and goes through the profile point that stands
    // highest above the parent. Deviations of -1, 0 and 3 put it through the point at 3, with a
    // measure of 4.
    if (k == 0) {
        const ChainPoint* top = nullptr;
        double topDev = -kBig;
        for (const ChainPoint& p : profile.points) {
            const double d = p.z - ProfileHeightAt(parent, p.x, p.y);
            if (d > topDev) topDev = d, top = &p;
        }
        if (top == nullptr || !MakeRuling(outline, top->x, top->y, top->z, parent.points[0].slope, dx, dy, ruling))
            return false;
        measure = Spread(profile, parent);
        fanBest = measure;
        return true;
    }
    // Where the new section line meets the parent ruling in plan.
    const ChainPoint& A = parent.points.front();
    const ChainPoint& B = parent.points.back();
    const ChainPoint& F = profile.points.front();
    const double ex = B.x - A.x, ey = B.y - A.y;
    const double det = ex * (-dy) - ey * (-dx);
    // Nearly parallel lines have no usable meeting point.
    if (std::fabs(det) < 1e-12) return false;
    const double rx = F.x - A.x, ry = F.y - A.y;
    const double t = (rx * (-dy) - ry * (-dx)) / det;
    const double qx = A.x + t * ex, qy = A.y + t * ey;
    // A turned ruling has to pass through the parent ruling's line at this meeting point, so its
    // height there is fixed and only the slope is left to choose.
    const double hQ = ProfileHeightAt(parent, qx, qy);
    const double sQ = qx * dx + qy * dy;
    const ChainPoint* best = nullptr;
    double bestRatio = -kBig, slope = 0.0;
    for (const ChainPoint& p : profile.points) {
        const double s = p.x * dx + p.y * dy;
        if (std::fabs(s - sQ) < 1e-9) continue;
        // The steepest rise away from the meeting point wins, so for a profile on one side of it
        // no point stands above the ruling. With hQ = 10, a point 2 away at height 12 (ratio 1)
        // beats one 4 away at 12 (ratio 0.5). The slope itself keeps the sign of s - sQ, because
        // the profile may lie on either side.
        const double r = (p.z - hQ) / std::fabs(s - sQ);
        if (r > bestRatio) bestRatio = r, best = &p, slope = (p.z - hQ) / (s - sQ);
    }
    PointChain candidate;
    if (best == nullptr || !MakeRuling(outline, best->x, best->y, best->z, slope, dx, dy, candidate)) return false;
    const double m = Spread(profile, candidate);
    if (!(m < fanBest)) return false;
    fanBest = m;
    measure = m;
    ruling = std::move(candidate);
    return true;
}

// Seeds one step beside the node's ruling: the middle of every stretch inside the
// outline of the shifted line, where it lies along the ruling's length.
void SeedRulings(const BinderOutline& outline, SearchNode& node, double step)
{
    const ChainPoint& A = node.ruling.points.front();
    const ChainPoint& B = node.ruling.points.back();
    double dx = B.x - A.x, dy = B.y - A.y;
    const double L = std::hypot(dx, dy);
    Unit(dx, dy);
    const double ox = A.x - dy * step, oy = A.y + dx * step;  // left of the ruling for a positive step
    std::vector<std::pair<double, int>> crossings = LineCrossings(outline, ox, oy, dx, dy);
    // Makes the coordinates relative to the ruling's start, which is then 0, with its end at L.
    // Sorting afterwards lets each entering crossing be paired with the next leaving one.
    for (auto& c : crossings) c.first -= ox * dx + oy * dy;
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        if (crossings[i].second >= 0) continue;
        for (std::size_t j = i + 1; j < crossings.size(); ++j) {
            if (crossings[j].second <= 0) continue;
            const double mid = 0.5 * (crossings[i].first + crossings[j].first);
            // The middle may lie up to a quarter of the length beyond either end: for L = 100,
            // from -25 to 125. Stretches further off get no seed.
            if (mid >= -0.25 * L && mid <= 1.25 * L) node.seeds.push_back({ox + mid * dx, oy + mid * dy, step, true});
            break;
        }
    }
}

// The fan of section lines through a seed around the parent's direction.
int FanSearch(Search& search, const Seed& seed, SearchNode& parent, PointChain& ruling, double& measure, bool& found)
{
    found = false;
    const ChainPoint& A = parent.ruling.points.front();
    const ChainPoint& B = parent.ruling.points.back();
    const double span = 1.5 * std::hypot(B.x - A.x, B.y - A.y);
    const double g = span > 0.0 ? std::atan(std::fabs(2.0 * seed.step / span)) / 2.0 : 0.0;
    double nx = -(B.y - A.y), ny = B.x - A.x;
    Unit(nx, ny);
    double fanBest = kBig;
    for (int k : {0, 1, -1, 2, -2}) {
        const double c = std::cos(k * g), s = std::sin(k * g);
        const double a = nx * c - ny * s, b = nx * s + ny * c;
        PointChain profile;
        bool has = false;
        const int code = ProfileInOutline(search, seed.x, seed.y, a, b, -(a * seed.x + b * seed.y), &parent, profile, has);
        if (code != 0) return code;
        if (!has) continue;
        if (ComputeProfileSlopes(profile) != 0) return kBinderNoProfile;
        double m = 0.0;
        if (BestRuling(search.outline, parent.ruling, profile, k, fanBest, ruling, m)) found = true, measure = m;
    }
    return kBinderOk;
}

// Grows the rulings for one direction and reports the largest spread among them as measure. It
// reads the picks set by SetCurrentPicks, and fills in the slopes of first. With check set it
// gives up as soon as the measure exceeds bestMeasure; rulings is then incomplete.
int EvaluateDirection(Search& search, PointChain& first, double& measure, double bestMeasure, bool check,
                      std::vector<PointChain>& rulings)
{
    const BinderPicks& picks = CurrentPicks();
    double lo = kBig, hi = -kBig;
    for (int i = 1; i <= search.record.mesh.nodeCount; ++i) {
        const double c = ProfileCrossOf(first, search.record.mesh.Node(i)->x, search.record.mesh.Node(i)->y);
        lo = std::min(lo, c), hi = std::max(hi, c);
    }
    // The nodes' extent across the first section, widened by a fifth, is divided into 50 steps: an
    // extent of 100 gives steps of 2.4. No extent, or no nodes at all, leaves a step that is not
    // positive and fails below.
    const double width = (hi - lo) * 1.2;
    const double step = width / 50.0;
    if (!(step > 0.0)) return kBinderFailed;
    if (ComputeProfileSlopes(first) != 0) return kBinderNoProfile;
    double dx, dy;
    ChordDirection(first, dx, dy);
    search.nodes.clear();
    search.nodes.push_back(std::make_unique<SearchNode>());
    SearchNode* root = search.nodes.back().get();
    const double s1 = picks.X(1) * dx + picks.Y(1) * dy;
    // The root ruling goes through the first pick along the chord of the profile, taking the
    // profile's height and slope at that point.
    if (!MakeRuling(search.outline, picks.X(1), picks.Y(1), ProfileHeightAt(first, picks.X(1), picks.Y(1)),
                    ProfileSlopeAt(first, s1), dx, dy, root->ruling))
        return kBinderFailed;
    rulings.assign(1, root->ruling);
    measure = 0.0;
    SeedRulings(search.outline, *root, step);
    // Seeds are taken newest first, so this right-hand side is worked through before the left.
    SeedRulings(search.outline, *root, -step);
    bool reversed = false;
    SearchNode* current = root;
    // Growth is bounded: every ruling consumes a seed, and the seeds march outwards by one step.
    for (int guard = 0; current != nullptr && guard < 100000; ++guard) {
        Seed* seed = nullptr;
        for (auto it = current->seeds.rbegin(); it != current->seeds.rend() && seed == nullptr; ++it)
            if (it->active) seed = &*it;
        // With its seeds used up, a node hands back to its parent; leaving the root this way makes
        // current null and ends the search.
        if (seed == nullptr) {
            current = current->parent;
            continue;
        }
        seed->active = false;
        const Seed used = *seed;
        PointChain ruling;
        double m = 0.0;
        bool found = false;
        const int code = FanSearch(search, used, *current, ruling, m, found);
        if (code != 0) return code;
        if (!found) continue;
        // The list so far runs from the root outwards to the right. Turning it round once, at the
        // first ruling on the left, puts the root last: root, r1, r2 becomes r2, r1, root, and l1,
        // l2 follow. The surface needs this order from one side to the other.
        if (used.step > 0.0 && !reversed) {
            std::reverse(rulings.begin(), rulings.end());
            reversed = true;
        }
        search.nodes.push_back(std::make_unique<SearchNode>());
        SearchNode* node = search.nodes.back().get();
        node->parent = current;
        node->ruling = ruling;
        SeedRulings(search.outline, *node, used.step);
        if (m > measure) {
            measure = m;
            // The measure can only grow, so a direction already worse than the best cannot win any
            // more. An equal measure carries on, and the later direction then replaces the earlier
            // one.
            if (check && measure > bestMeasure) return kBinderFailed;
        }
        rulings.push_back(std::move(ruling));
        current = node;
    }
    // Seeds left when the guard ran out: the rulings do not cover the outline.
    return current == nullptr ? kBinderOk : kBinderFailed;
}

}  // namespace

// Points on the line itself are kept. If all points lie beyond the line the result is empty.
std::vector<ChainPoint> ClipLoopToPickSide(const std::vector<ChainPoint>& loop, const BinderPicks& picks, double side)
{
    // The closed loop (its last point its first) cut at the line through the two
    // picks: a run of points beyond the line gives way to the two points where
    // the loop crosses it, their heights between their neighbours'. Moving each
    // point beyond to its foot on the line instead folds the loop back on itself
    // where the line leaves the outline obliquely: the foot of an outline corner
    // lies outside the outline, and the loop runs out to it and back.
    const auto distance = [&](const ChainPoint& p) {
        return side * PlanOrientation(p.x, p.y, picks.X(1), picks.Y(1), picks.X(2), picks.Y(2));
    };
    if (side == 0.0 || loop.size() < 2) return loop;
    std::vector<ChainPoint> kept;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
        const ChainPoint& P = loop[i];
        const ChainPoint& Q = loop[i + 1];
        const double dP = distance(P), dQ = distance(Q);
        if (dP >= 0.0) kept.push_back(P);
        // Only a strict change of side adds a crossing, so a point lying on the line is not
        // doubled. With dP = 3 and dQ = -1, t is 0.75.
        if ((dP > 0.0 && dQ < 0.0) || (dP < 0.0 && dQ > 0.0)) {
            const double t = dP / (dP - dQ);
            ChainPoint c = P;
            c.x = static_cast<float>(P.x + t * (Q.x - P.x));
            c.y = static_cast<float>(P.y + t * (Q.y - P.y));
            c.z = static_cast<float>(P.z + t * (Q.z - P.z));
            kept.push_back(c);
        }
    }
    // The loop above leaves out the closing point, so the first kept point is repeated to close
    // the loop again.
    if (!kept.empty()) kept.push_back(kept.front());
    return kept;
}

namespace {

// Turns the ordered rulings into a surface with two control points per column, trims it to the
// pick side that holds the part's centroid and adds it to a new result record.
int BuildAutomaticSurface(BinderRecord& record, const std::vector<PointChain>& rulings, const BinderPicks& picks)
{
    BinderRecord* resultRecord = NewBinderRecord(&record, true);
    if (resultRecord == nullptr) return kBinderFailed;
    const int n = rulings.empty() ? 4 : static_cast<int>(rulings.size()) - 1;
    double zlo = kBig, zhi = -kBig;
    for (int i = 1; i <= record.mesh.nodeCount; ++i)
        zlo = std::min(zlo, static_cast<double>(record.mesh.Node(i)->z)), zhi = std::max(zhi, static_cast<double>(record.mesh.Node(i)->z));
    const double span = zhi - zlo;
    SplineSurfaceRecord surface;
    if (SetupBinderSurface(surface, 1, 3, 1, std::max(n, 4)) != 0) return kBinderFailed;
    double rlo = kBig, rhi = -kBig;
    for (const PointChain& r : rulings)
        for (const ChainPoint& p : r.points) rlo = std::min(rlo, static_cast<double>(p.z)), rhi = std::max(rhi, static_cast<double>(p.z));
    const double R = rhi - rlo;
    // A flat set of rulings keeps its heights.
    const double f = R > 0.001 ? std::min(span / R, 1.0) : 1.0;
    if (rulings.empty()) return kBinderFailed;
    for (int j = 0; j < surface.countV; ++j) {
        // Columns beyond the last ruling repeat it.
        const PointChain& r = rulings[static_cast<std::size_t>(std::min(j, static_cast<int>(rulings.size()) - 1))];
        for (int i = 0; i < 2; ++i) {
            // Three floats per control point and two points per column: column 2, point 1 starts
            // at index 15.
            float* c = &surface.control[3 * (static_cast<std::size_t>(j) * 2 + static_cast<std::size_t>(i))];
            c[0] = r.points[static_cast<std::size_t>(i)].x, c[1] = r.points[static_cast<std::size_t>(i)].y;
            c[2] = static_cast<float>(f * r.points[static_cast<std::size_t>(i)].z);
        }
    }
    double cx, cy;
    NodeCentroid(record.mesh, cx, cy);
    const double side = PlanOrientation(cx, cy, picks.X(1), picks.Y(1), picks.X(2), picks.Y(2));
    std::vector<ChainPoint> ends;
    auto add = [&](const ChainPoint& q) {
        ChainPoint p = q;
        p.z = static_cast<float>(f * p.z);
        ends.push_back(p);
    };
    // Walks round the ends of the rulings: out along points 1, back along points 0. Three rulings
    // give 0a, 0b, 1b, 2b, 2a, 1a, 0a, where a is point 0 and b is point 1, so the loop closes on
    // its start as the clipping expects.
    add(rulings.front().points[0]);
    add(rulings.front().points[1]);
    for (std::size_t j = 1; j < rulings.size(); ++j) add(rulings[j].points[1]);
    for (std::size_t j = rulings.size(); j-- > 0;) add(rulings[j].points[0]);
    PointChain loop;
    loop.number = surface.loopCounter++;
    loop.points = ClipLoopToPickSide(ends, picks, side);
    // Numbers are given after clipping, which drops points and copies others into the crossings.
    for (ChainPoint& p : loop.points) p.number = surface.pointCounter++;
    resultRecord->minX = resultRecord->minY = resultRecord->minZ = std::numeric_limits<float>::max();
    resultRecord->maxX = resultRecord->maxY = resultRecord->maxZ = -std::numeric_limits<float>::max();
    for (const ChainPoint& p : loop.points) {
        resultRecord->minX = std::min(resultRecord->minX, p.x), resultRecord->maxX = std::max(resultRecord->maxX, p.x);
        resultRecord->minY = std::min(resultRecord->minY, p.y), resultRecord->maxY = std::max(resultRecord->maxY, p.y);
        resultRecord->minZ = std::min(resultRecord->minZ, p.z), resultRecord->maxZ = std::max(resultRecord->maxZ, p.z);
    }
    loop.pointCount = static_cast<int>(loop.points.size());
    surface.trimLoops.push_back(std::move(loop));
    return AddSurfaceToResult(*resultRecord, std::move(surface));
}

}  // namespace

// Takes the nearest crossing on each side of the point. Crossings at -3 and 7 around a point at 0
// give that range; a point at 9 has none ahead of it and fails. The direction must already have
// unit length, or the coordinates would be scaled.
bool OutlineChord(const BinderOutline& outline, double x, double y, double dirX, double dirY, double& low,
                  double& high)
{
    const double s0 = x * dirX + y * dirY;
    double lo = -kBig, hi = kBig;
    int loSign = 0, hiSign = 0;
    for (const auto& [s, sign] : LineCrossings(outline, x, y, dirX, dirY)) {
        if (s <= s0 && s > lo) lo = s, loSign = sign;
        if (s >= s0 && s < hi) hi = s, hiSign = sign;
    }
    if (lo == -kBig || hi == kBig || loSign > 0 || hiSign < 0 || !(hi > lo)) return false;
    low = lo, high = hi;
    return true;
}

int BuildAutomaticBinder(BinderRecord& record, int useBoundingOffset, float offset, int autoOffset,
                         const BinderPicks& picks)
{
    double best = 1000.0;
    // EvaluateDirection reads the picks from here rather than from a parameter.
    SetCurrentPicks(picks);
    double d = offset;
    if (autoOffset > 0) d = std::min((record.maxX - record.minX) / 2.0, (record.maxY - record.minY) / 2.0);
    int code = kBinderOk;
    BinderOutline outline;
    if (useBoundingOffset == 1) {
        outline = BoundingOutline(record, d);
    } else {
        const BinderOutline wrapped = ShrinkWrapOutline(record, d, code);
        if (code == kBinderOk) outline = MakeOutlineConvex(wrapped, code);
    }
    if (code != kBinderOk || outline.empty()) return kBinderFailed;
    Search search{record, outline, {}};
    const double x1 = picks.X(1), y1 = picks.Y(1);
    double ux = picks.X(2) - x1, uy = picks.Y(2) - y1;
    auto direction = [&](int i, double& dx, double& dy) {
        // The step is 2 degrees, so 90 directions sweep half a turn; the other half would repeat
        // the same lines.
        const double a = i * 0.034906585;
        dx = ux * std::cos(a) - uy * std::sin(a), dy = ux * std::sin(a) + uy * std::cos(a);
    };
    std::vector<PointChain> rulings;
    int bestDirection = -1;
    for (int i = 0; i < 90; ++i) {
        double dx, dy;
        direction(i, dx, dy);
        PointChain profile;
        bool found = false;
        // The coefficients describe the line through the first pick along (dx, dy). Picks less
        // than 0.001 apart are refused here as a degenerate line.
        const int code = ProfileInOutline(search, x1, y1, dy, -dx, y1 * dx - x1 * dy, nullptr, profile, found);
        if (code != 0) return code;
        if (!found) return kBinderFailed;
        double m = 0.0;
        // A direction that fails its evaluation is merely passed over, while a failed first cut
        // above ends the whole search. The first direction runs without a limit.
        if (EvaluateDirection(search, profile, m, best, i > 0, rulings) == 0) best = m, bestDirection = i;
    }
    if (bestDirection < 0) return kBinderFailed;
    double dx, dy;
    direction(bestDirection, dx, dy);
    PointChain profile;
    bool found = false;
    code = ProfileInOutline(search, x1, y1, dy, -dx, y1 * dx - x1 * dy, nullptr, profile, found);
    if (code != 0) return code;
    if (!found) return kBinderFailed;
    double m = 0.0;
    // By now rulings holds whatever the last direction tried left behind, so the winner is
    // evaluated again, without the early stop.
    code = EvaluateDirection(search, profile, m, best, false, rulings);
    if (code != 0) return code;
    for (PointChain& r : rulings)
        for (ChainPoint& p : r.points) p.z -= static_cast<float>(best);
    return BuildAutomaticSurface(record, rulings, picks);
}
