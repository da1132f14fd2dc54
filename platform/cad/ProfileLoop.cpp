/*
 * Turns loose profile lines and their end-to-start ties into regions, outlines with their holes,
 * or gives the reason why the profile is not closed. ClosedProfileRegions first chains the lines
 * into loops, then rejects loops that fold back, cross, touch or enclose no area, and finally
 * sorts the rest by nesting. The order matters: the meeting test skips neighbouring edges because
 * folds are already excluded, and the nesting test relies on loops that do not meet.
 */
#include "ProfileLoop.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// A closed loop of the profile: its first line (0-based) and its corners.
struct Loop {
    // The lowest index in the loop, since ChainLoops starts from lines in ascending order.
    // Messages show it counted from 1.
    int firstLine = 0;
    ProfilePolygon polygon;
};

std::string LoopName(const Loop& loop) { return "the loop from line " + std::to_string(loop.firstLine + 1); }

bool Same(double ax, double ay, double bx, double by)
{
    return std::hypot(ax - bx, ay - by) <= kProfileTolerance;
}

// Twice the signed area of the triangle o, a, b: positive when b lies left of the direction from o
// to a. For (0,0), (1,0), (0,1) it is 1.
double Cross(const ProfilePoint& o, const ProfilePoint& a, const ProfilePoint& b)
{
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

int Side(const ProfilePoint& o, const ProfilePoint& a, const ProfilePoint& b)
{
    const double c = Cross(o, a, b);
    // The cross product equals both lengths times the sine of the angle between them, so scaling
    // by the lengths makes the test one of angle, whatever the profile's size. A zero length gives
    // 0, as for collinear points.
    const double scale = std::hypot(a[0] - o[0], a[1] - o[1]) * std::hypot(b[0] - o[0], b[1] - o[1]);
    if (std::fabs(c) <= 1e-14 * scale) return 0;
    return c > 0 ? 1 : -1;
}

bool Within(const ProfilePoint& a, const ProfilePoint& b, const ProfilePoint& p)
{
    // Tests the bounding box alone, which settles that p is on the segment only when Side has
    // already found the three points collinear.
    return std::min(a[0], b[0]) <= p[0] && p[0] <= std::max(a[0], b[0]) && std::min(a[1], b[1]) <= p[1] &&
           p[1] <= std::max(a[1], b[1]);
}

// Closed segments a-b and c-d have a point in common.
bool Meet(const ProfilePoint& a, const ProfilePoint& b, const ProfilePoint& c, const ProfilePoint& d)
{
    const int s1 = Side(a, b, c), s2 = Side(a, b, d), s3 = Side(c, d, a), s4 = Side(c, d, b);
    // Each segment has its ends strictly on opposite sides of the other: a true crossing. The rest
    // catches touching and overlap: for (0,0)-(2,0) and (1,0)-(1,1), s1 is 0 and c lies within
    // a-b.
    if (s1 * s2 < 0 && s3 * s4 < 0) return true;
    return (s1 == 0 && Within(a, b, c)) || (s2 == 0 && Within(a, b, d)) || (s3 == 0 && Within(c, d, a)) ||
           (s4 == 0 && Within(c, d, b));
}

// Follows the ties from every line not yet in a loop back to that line.
bool ChainLoops(const std::vector<ProfileLine>& lines, const std::vector<int>& tieOf, std::vector<Loop>& loops,
                std::string& why)
{
    const int count = static_cast<int>(lines.size());
    if (count == 0) {
        why = "the profile has no line";
        return false;
    }
    std::vector<char> chained(count, 0);
    for (int start = 0; start < count; ++start) {
        if (chained[start]) continue;
        Loop loop;
        loop.firstLine = start;
        for (int line = start;;) {
            chained[line] = 1;
            const ProfileLine& l = lines[line];
            ProfilePolygon& p = loop.polygon;
            // Stores just the start of a line, as its end must match the next start. A start equal
            // to the previous corner is skipped, which drops lines of no length.
            if (p.empty() || !Same(p.back()[0], p.back()[1], l.x1, l.y1)) p.push_back({l.x1, l.y1});
            // tieOf may be shorter than lines; a missing entry counts as untied.
            const int next = line < static_cast<int>(tieOf.size()) ? tieOf[line] : -1;
            if (next < 0 || next >= count) {
                why = "the end of line " + std::to_string(line + 1) + " is tied to no line";
                return false;
            }
            if (!Same(l.x2, l.y2, lines[next].x1, lines[next].y1)) {
                why = "the end of line " + std::to_string(line + 1) + " does not meet the start of line " +
                      std::to_string(next + 1);
                return false;
            }
            // Must come before the chained test, because the start line is marked as chained too.
            if (next == start) break;
            if (chained[next]) {
                why = "the start of line " + std::to_string(next + 1) + " is tied to the ends of two lines";
                return false;
            }
            line = next;
        }
        ProfilePolygon& p = loop.polygon;
        // The polygon closes implicitly, so a last corner equal to the first would add an edge of
        // no length.
        if (p.size() > 1 && Same(p.back()[0], p.back()[1], p[0][0], p[0][1])) p.pop_back();
        loops.push_back(std::move(loop));
    }
    return true;
}

// A corner where a loop folds back onto itself.
bool FoldsBack(const ProfilePolygon& p)
{
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ProfilePoint &a = p[i], &b = p[(i + 1) % n], &c = p[(i + 2) % n];
        // Collinear corners are fine while the path runs on; a negative dot product means it turns
        // back. For (0,0), (2,0), (1,0) it is 2 * -1 = -2.
        const double dot = (b[0] - a[0]) * (c[0] - b[0]) + (b[1] - a[1]) * (c[1] - b[1]);
        if (Side(a, b, c) == 0 && dot < 0) return true;
    }
    return false;
}

// The first pair of edges that meet without being neighbours in their loop,
// swept over the edges of every loop sorted by their smallest x; false when none.
bool FirstMeeting(const std::vector<Loop>& loops, std::size_t& loopA, std::size_t& loopB)
{
    struct Edge {
        std::size_t loop, index;
    };
    std::vector<Edge> edges;
    for (std::size_t l = 0; l < loops.size(); ++l)
        for (std::size_t i = 0; i < loops[l].polygon.size(); ++i) edges.push_back({l, i});
    auto at = [&](const Edge& e, std::size_t k) {
        const ProfilePolygon& p = loops[e.loop].polygon;
        // The modulo lets the last edge end at the first corner.
        return p[(e.index + k) % p.size()];
    };
    auto xmin = [&](const Edge& e) { return std::min(at(e, 0)[0], at(e, 1)[0]); };
    auto xmax = [&](const Edge& e) { return std::max(at(e, 0)[0], at(e, 1)[0]); };
    std::sort(edges.begin(), edges.end(), [&](const Edge& a, const Edge& b) { return xmin(a) < xmin(b); });
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const Edge& e = edges[k];
        const double reach = xmax(e);
        // Edges are sorted by smallest x, so once one begins beyond this edge's reach, all later
        // ones do too and the scan can stop.
        for (std::size_t m = k + 1; m < edges.size() && xmin(edges[m]) <= reach; ++m) {
            const Edge& f = edges[m];
            if (e.loop == f.loop) {
                const std::size_t n = loops[e.loop].polygon.size();
                // Neighbours share a corner and would always be found to meet; FoldsBack covers
                // the case where they overlap.
                if ((e.index + 1) % n == f.index || (f.index + 1) % n == e.index) continue;
            }
            if (Meet(at(e, 0), at(e, 1), at(f, 0), at(f, 1))) {
                // Ordered so that the message names the earlier loop first. Equal indices tell the
                // caller that a loop meets itself.
                loopA = std::min(e.loop, f.loop);
                loopB = std::max(e.loop, f.loop);
                return true;
            }
        }
    }
    return false;
}

// p lies inside the polygon (p on no edge of it).
bool Inside(const ProfilePoint& p, const ProfilePolygon& polygon)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const ProfilePoint &a = polygon[i], &b = polygon[j];
        // Counts the edges crossed by a ray running from p towards larger x; an odd count means
        // inside. Comparing both ends with the same strict test counts a corner on the ray once
        // and skips horizontal edges, so the division is never by zero.
        if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]))
            inside = !inside;
    }
    return inside;
}

// Loops that neither cross nor touch, sorted into outlines with their holes.
std::vector<ProfileRegion> Regions(const std::vector<Loop>& loops)
{
    const std::size_t n = loops.size();
    // containedIn[i]: the loops that enclose loop i.
    std::vector<std::vector<std::size_t>> containedIn(n);
    // One corner is enough to place a whole loop, since loops that do not meet are entirely inside
    // or outside one another.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (i != j && Inside(loops[i].polygon.front(), loops[j].polygon)) containedIn[i].push_back(j);
    std::vector<ProfileRegion> regions;
    std::vector<std::size_t> regionOf(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // An even depth makes an outline, an odd one a hole. Of three nested squares the outer is
        // an outline, the middle its hole and the inner a region of its own.
        if (containedIn[i].size() % 2 != 0) continue;
        ProfilePolygon outline = loops[i].polygon;
        if (TwiceSignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
        regionOf[i] = regions.size();
        regions.push_back({std::move(outline), {}});
    }
    // A second pass, because a hole may come before its outline in the list, and regionOf must be
    // filled first.
    for (std::size_t i = 0; i < n; ++i) {
        if (containedIn[i].size() % 2 == 0) continue;
        // The hole's outline is the enclosing loop that the most others enclose.
        const std::size_t parent = *std::max_element(
            containedIn[i].begin(), containedIn[i].end(),
            [&](std::size_t a, std::size_t b) { return containedIn[a].size() < containedIn[b].size(); });
        ProfilePolygon hole = loops[i].polygon;
        // Holes run clockwise and outlines counter-clockwise, the opposite directions that the
        // face building depends on.
        if (TwiceSignedArea(hole) > 0) std::reverse(hole.begin(), hole.end());
        regions[regionOf[parent]].holes.push_back(std::move(hole));
    }
    return regions;
}

}  // namespace

double TwiceSignedArea(const ProfilePolygon& polygon)
{
    // The shoelace sum, positive for counter-clockwise corners. The rectangle (0,0), (2,0), (2,1),
    // (0,1) gives 0 + 2 + 2 + 0 = 4, twice its area of 2.
    double sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const ProfilePoint& a = polygon[i];
        const ProfilePoint& b = polygon[(i + 1) % polygon.size()];
        sum += a[0] * b[1] - b[0] * a[1];
    }
    return sum;
}

bool ClosedProfileRegions(const std::vector<ProfileLine>& lines, const std::vector<int>& tieOf,
                          std::vector<ProfileRegion>& regions, std::string& why)
{
    // Cleared first, so a failed call leaves no regions from an earlier one.
    regions.clear();
    std::vector<Loop> loops;
    if (!ChainLoops(lines, tieOf, loops, why)) return false;
    for (const Loop& loop : loops)
        if (loop.polygon.size() >= 3 && FoldsBack(loop.polygon)) {
            why = LoopName(loop) + " crosses itself";
            return false;
        }
    // Loops with fewer than three corners are kept out of the meeting test and reported below as
    // enclosing no area.
    std::vector<Loop> bounding;
    for (const Loop& loop : loops)
        if (loop.polygon.size() >= 3) bounding.push_back(loop);
    std::size_t a = 0, b = 0;
    if (FirstMeeting(bounding, a, b)) {
        why = a == b ? LoopName(bounding[a]) + " crosses itself"
                     : LoopName(bounding[a]) + " crosses or touches " + LoopName(bounding[b]);
        return false;
    }
    // Comes after the crossing test, so a figure of eight whose halves cancel to zero area is
    // reported as crossing itself.
    for (const Loop& loop : loops)
        if (loop.polygon.size() < 3 || std::fabs(TwiceSignedArea(loop.polygon)) <= kProfileTolerance * kProfileTolerance) {
            why = LoopName(loop) + " encloses no area";
            return false;
        }
    regions = Regions(loops);
    return true;
}
