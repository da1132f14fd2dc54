#include "OutlineCrossing.h"

#include "ConvexHull.h"
#include "QZVException.h"
#include "SegmentIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace {

double Orient(const PolygonVertex& a, const PolygonVertex& b, const PolygonVertex& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool OppositeSigns(double p, double q) { return (p > 0.0 && q < 0.0) || (p < 0.0 && q > 0.0); }

// Two sides that cross: side `first` at `along` of its length, side `second` at
// `alongSecond` of its, both at `at`.
struct SideCrossing {
    int first = 0, second = 0;
    double along = 0.0, alongSecond = 0.0;
    PolygonVertex at;
};

// Side k runs from point k to point k + 1 (the last back to the first; on an
// open chain that way back is no side). The crossings of sides that are not
// neighbours; at most `most` of them (one more tells that there are more).
std::vector<SideCrossing> SideCrossings(const std::vector<PolygonVertex>& loop, LoopEnds loopEnds, std::size_t most)
{
    std::vector<SideCrossing> found;
    const int n = static_cast<int>(loop.size());
    if (n < 4)
        return found;
    std::vector<PolygonVertex> ends;
    ends.reserve(2 * loop.size());
    for (int k = 0; k < n; ++k) {
        ends.push_back(loop[static_cast<std::size_t>(k)]);
        ends.push_back(loop[static_cast<std::size_t>((k + 1) % n)]);
    }
    const std::unique_ptr<SegmentIndex> index = SegmentIndex::Build(ends.data(), 2 * n);
    if (!index)
        throw std::bad_alloc();
    const int sides = loopEnds == LoopEnds::Open ? n - 1 : n;
    for (int s = 0; s < sides && found.size() <= most; ++s) {
        const SegmentIndex::Key key = SegmentIndex::KeyOf(ends.data(), s);
        double lo[4], hi[4];
        index->QueryRegion(key, 0.0, lo, hi);
        index->Search(lo, hi, [&](int c) {
            if (c <= s + 1 || c >= sides || (s == 0 && c == n - 1) || found.size() > most)
                return;
            const PolygonVertex &a = ends[2 * static_cast<std::size_t>(s)], &b = ends[2 * static_cast<std::size_t>(s) + 1];
            const PolygonVertex &p = ends[2 * static_cast<std::size_t>(c)], &q = ends[2 * static_cast<std::size_t>(c) + 1];
            const double o1 = Orient(a, b, p), o2 = Orient(a, b, q), o3 = Orient(p, q, a), o4 = Orient(p, q, b);
            if (!OppositeSigns(o1, o2) || !OppositeSigns(o3, o4))
                return;
            SideCrossing x;
            x.first = s;
            x.second = c;
            x.along = o3 / (o3 - o4);
            x.alongSecond = o1 / (o1 - o2);
            x.at = PolygonVertex(a.x + x.along * (b.x - a.x), a.y + x.along * (b.y - a.y));
            found.push_back(x);
        });
    }
    return found;
}

// A point of a loop cut at its crossings: a point of the outline or a crossing,
// and the side of the outline along which the loop leaves it.
struct LoopPoint {
    PolygonVertex at;
    int side = 0;
    int crossing = -1;  // the crossing it is, -1 a point of the outline
};

// The loops that do not cross themselves into which the crossings cut the loop:
// at each crossing the way in along one side goes on along the other side's
// way out.
std::vector<std::vector<LoopPoint>> CutAtCrossings(const std::vector<PolygonVertex>& loop,
                                                   const std::vector<SideCrossing>& crossings)
{
    const std::size_t n = loop.size();
    // The outline's points and the crossings in order along it.
    std::vector<std::vector<std::pair<double, int>>> onSide(n);
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        onSide[static_cast<std::size_t>(crossings[k].first)].push_back({crossings[k].along, static_cast<int>(k)});
        onSide[static_cast<std::size_t>(crossings[k].second)].push_back({crossings[k].alongSecond, static_cast<int>(k)});
    }
    std::vector<LoopPoint> items;
    items.reserve(n + 2 * crossings.size());
    std::vector<std::size_t> place(2 * crossings.size(), 0);  // each crossing's two items
    std::vector<int> seen(crossings.size(), 0);
    for (std::size_t s = 0; s < n; ++s) {
        items.push_back({loop[s], static_cast<int>(s), -1});
        std::sort(onSide[s].begin(), onSide[s].end());
        for (const auto& [along, k] : onSide[s]) {
            const std::size_t kk = static_cast<std::size_t>(k);
            place[2 * kk + static_cast<std::size_t>(seen[kk]++)] = items.size();
            items.push_back({crossings[kk].at, static_cast<int>(s), k});
        }
    }
    // Where the loop goes on from each item.
    std::vector<std::size_t> next(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) next[i] = (i + 1) % items.size();
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        const std::size_t a = place[2 * k], b = place[2 * k + 1];
        next[a] = (b + 1) % items.size();
        next[b] = (a + 1) % items.size();
    }
    std::vector<std::vector<LoopPoint>> loops;
    std::vector<char> taken(items.size(), 0);
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (taken[start])
            continue;
        std::vector<LoopPoint> cut;
        for (std::size_t i = start; !taken[i]; i = next[i]) {
            taken[i] = 1;
            LoopPoint p = items[i];
            p.side = items[(next[i] + items.size() - 1) % items.size()].side;
            cut.push_back(p);
        }
        loops.push_back(std::move(cut));
    }
    return loops;
}

double SignedArea(const std::vector<LoopPoint>& loop)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const PolygonVertex &a = loop[i].at, &b = loop[(i + 1) % loop.size()].at;
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5 * twice;
}

// Whether the point lies inside the loop (an odd number of its sides cross the
// ray from it along +x).
bool Inside(const PolygonVertex& p, const std::vector<LoopPoint>& loop)
{
    bool inside = false;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const PolygonVertex &a = loop[i].at, &b = loop[(i + 1) % loop.size()].at;
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

double DistanceToSegment(const PolygonVertex& p, const PolygonVertex& a, const PolygonVertex& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
    double t = length > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The farthest a point of one of the chains lies from the nearest of the
// others (a point is looked at no further once it is nearer than the farthest
// so far).
double Reach(const std::vector<std::vector<PolygonVertex>>& chains)
{
    double farthest = 0.0;
    for (std::size_t c = 0; c < chains.size(); ++c) {
        for (const PolygonVertex& p : chains[c]) {
            double nearest = std::numeric_limits<double>::infinity();
            for (std::size_t d = 0; d < chains.size() && nearest > farthest; ++d) {
                const std::vector<PolygonVertex>& other = chains[d];
                if (d == c || other.empty())
                    continue;
                if (other.size() == 1)
                    nearest = std::min(nearest, std::hypot(p.x - other[0].x, p.y - other[0].y));
                for (std::size_t k = 0; k + 1 < other.size() && nearest > farthest; ++k)
                    nearest = std::min(nearest, DistanceToSegment(p, other[k], other[k + 1]));
            }
            if (nearest > farthest && std::isfinite(nearest))
                farthest = nearest;
        }
    }
    return farthest;
}

// The first crossing of a loop cut at its crossings (each such loop passes one).
std::size_t FirstCrossing(const std::vector<LoopPoint>& region)
{
    std::size_t at = 0;
    while (at + 1 < region.size() && region[at].crossing < 0) ++at;
    return at;
}

// The region's loop from point `from` on, in chains that end at each point
// where `parts` holds (each such point ends one chain and starts the next).
template <typename Parts>
std::vector<std::vector<PolygonVertex>> Parted(const std::vector<LoopPoint>& region, std::size_t from, Parts parts)
{
    const std::size_t n = region.size();
    std::vector<std::vector<PolygonVertex>> chains(1, std::vector<PolygonVertex>{region[from].at});
    for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t i = (from + k) % n;
        chains.back().push_back(region[i].at);
        if (k < n && parts(i))
            chains.push_back({region[i].at});
    }
    return chains;
}

// How far the loop runs over the blank in a region: the farthest a point of the
// region's edge lies from the edge's other pieces. The edge is parted at its
// first crossing and at its point farthest from there (so that a region of one
// crossing, such as the lips of a slit passing each other from its tip, is
// parted into its two edges), and at each of its crossings (so that a region
// closed by several, such as a flap's end lying over the blank, is parted into
// the pieces of the outline that bound it); the farther of the two.
double Depth(const std::vector<LoopPoint>& region)
{
    const std::size_t n = region.size(), from = FirstCrossing(region);
    std::size_t far = from;
    double farthest = -1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = std::hypot(region[i].at.x - region[from].at.x, region[i].at.y - region[from].at.y);
        if (d > farthest)
            farthest = d, far = i;
    }
    const double halves = Reach(Parted(region, from, [&](std::size_t i) { return i == far; }));
    const double pieces = Reach(Parted(region, from, [&](std::size_t i) { return region[i].crossing >= 0; }));
    return std::max(halves, pieces);
}

// How far apart the farthest two of the points lie: of each side of their
// convex hull, the hull's corner farthest from its line, walked round once.
// Throws std::bad_alloc where memory runs out.
double Extent(const std::vector<PolygonVertex>& points)
{
    Polygon2D all, hull;
    for (const PolygonVertex& p : points)
        if (!all.Append(p))
            throw std::bad_alloc();
    try {
        ConvexHull(hull, all);
    } catch (const QZVExceptionMemory&) {
        throw std::bad_alloc();
    }
    const int h = hull.GetCount();
    const auto apart = [&](int i, int j) { return std::hypot(hull[j].x - hull[i].x, hull[j].y - hull[i].y); };
    double widest = h == 2 ? apart(0, 1) : 0.0;
    for (int i = 0, j = 1; h > 2 && i < h; ++i) {
        const int next = (i + 1) % h;
        while (std::fabs(Orient(hull[i], hull[next], hull[(j + 1) % h])) >
               std::fabs(Orient(hull[i], hull[next], hull[j])))
            j = (j + 1) % h;
        widest = std::max({widest, apart(i, j), apart(next, j)});
    }
    return widest;
}

}  // namespace

double Share(const OutlineOverlap& o)
{
    if (!(o.depth > 0.0))
        return 0.0;
    return o.length > 0.0 && std::isfinite(o.length) ? o.depth / o.length : std::numeric_limits<double>::infinity();
}

bool roundOff(const OutlineOverlap& o) { return o.depth <= kRoundOffShare * o.extent; }

bool speck(const OutlineOverlap& o) { return o.depth < kSpeckShare * o.extent; }

bool sliver(const OutlineOverlap& o) { return o.depth < kSliverShare * o.length; }

OverlapKind overlapKind(const OutlineOverlap& o)
{
    for (const OverlapRule& rule : kOverlapRules)
        if (rule.holds(o))
            return rule.kind;
    return OverlapKind::Fold;
}

bool Worse(const OutlineOverlap& a, const OutlineOverlap& b)
{
    const OverlapKind ka = overlapKind(a), kb = overlapKind(b);
    if (ka != kb)
        return static_cast<int>(ka) > static_cast<int>(kb);
    return ka == OverlapKind::Fold ? a.depth > b.depth : Share(a) > Share(b);
}

LoopCrossing JudgeLoopCrossing(const std::vector<PolygonVertex>& loop, LoopWay way, LoopEnds ends)
{
    LoopCrossing judged;
    const std::size_t n = loop.size();
    const std::vector<SideCrossing> crossings = SideCrossings(loop, ends, n);
    if (crossings.empty())
        return judged;
    const double extent = Extent(loop);
    const auto overlapAt = [&](const SideCrossing& x, double depth, double length) {
        OutlineOverlap o;
        o.depth = depth;
        o.length = length;
        o.extent = extent;
        o.first = x.first;
        o.second = x.second;
        o.at = x.at;
        return o;
    };
    if (crossings.size() > n) {
        // Crossing itself more often than it has sides, the loop is tangled.
        judged.overlaps.push_back(overlapAt(crossings.front(), std::numeric_limits<double>::infinity(), extent));
        judged.kind = OverlapKind::Fold;
        return judged;
    }
    const std::vector<std::vector<LoopPoint>> cut = CutAtCrossings(loop, crossings);
    std::vector<double> area(cut.size());
    double total = 0.0;
    for (std::size_t i = 0; i < cut.size(); ++i) total += area[i] = SignedArea(cut[i]);
    const double sign = way == LoopWay::Counterclockwise ? 1.0 : way == LoopWay::Clockwise ? -1.0 : total < 0.0 ? -1.0 : 1.0;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        const std::vector<LoopPoint>& region = cut[i];
        bool own = area[i] * sign > 0.0;
        if (own) {
            // Inside a larger loop of the outline's way round, it lies over the outline.
            const PolygonVertex& a = region[0].at;
            const PolygonVertex& b = region[1 % region.size()].at;
            const PolygonVertex middle(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
            for (std::size_t j = 0; j < cut.size() && own; ++j)
                if (j != i && area[j] * sign > 0.0 && std::fabs(area[j]) > std::fabs(area[i]) && Inside(middle, cut[j]))
                    own = false;
        }
        if (own)
            continue;
        std::vector<PolygonVertex> points;
        points.reserve(region.size());
        for (const LoopPoint& p : region) points.push_back(p.at);
        const SideCrossing& x = crossings[static_cast<std::size_t>(region[FirstCrossing(region)].crossing)];
        const OutlineOverlap o = overlapAt(x, Depth(region), Extent(points));
        if (overlapKind(o) != OverlapKind::RoundOff)
            judged.overlaps.push_back(o);
    }
    std::sort(judged.overlaps.begin(), judged.overlaps.end(), Worse);
    if (!judged.overlaps.empty())
        judged.kind = overlapKind(judged.overlaps.front());
    return judged;
}

bool OutlineCrossesItself(const Polygon2D& outline)
{
    const int n = outline.GetCount();
    std::vector<PolygonVertex> loop;
    loop.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) loop.push_back(outline[i]);
    return JudgeLoopCrossing(loop, LoopWay::Own).kind == OverlapKind::Fold;
}
