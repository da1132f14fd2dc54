#include "BoundaryCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

namespace kestor {

namespace {

// The neighbours of a single point off lie within this many tolerances of each other (a
// tenth of the surface's size): the line is drawn finely there, and the point's detour is
// the line's own, not a part of the surface that its boundary says is there.
constexpr double kNeighbourFactor = 10;
// Or where they lie within this share of the loop's length of each other (a run of
// points of a loop drawn finely).
constexpr double kRunShare = 0.1;
// A surface without (u, v) curves covers what its line encloses where its area is no less
// than this share of the line's (the area of the grid's facets falls short of a curved
// surface's by far less).
constexpr double kCoveredShare = 0.95;

Xyz3 minus(const Xyz3& a, const Xyz3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Xyz3& a, const Xyz3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Xyz3& a) { return std::sqrt(dot(a, a)); }
double distance(const Xyz3& a, const Xyz3& b) { return norm(minus(a, b)); }

// The point of segment ab nearest p and its share along ab.
Xyz3 onSegment(const Xyz3& p, const Xyz3& a, const Xyz3& b, double& t) {
    const Xyz3 ab = minus(b, a);
    const double len = dot(ab, ab);
    t = len > 0 ? std::clamp(dot(ab, minus(p, a)) / len, 0.0, 1.0) : 0.0;
    return {a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]};
}

double toSegment(const Xyz3& p, const Xyz3& a, const Xyz3& b) {
    double t = 0;
    return distance(p, onSegment(p, a, b, t));
}

struct Box {
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    void grow(const Xyz3& p) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = any ? std::min(lo[c], p[c]) : p[c];
            hi[c] = any ? std::max(hi[c], p[c]) : p[c];
        }
        any = true;
    }
    double diagonal() const {
        double d = 0;
        for (int c = 0; c < 3; ++c) d += (hi[c] - lo[c]) * (hi[c] - lo[c]);
        return std::sqrt(d);
    }
};

// The largest value of a coordinate in either box.
double magnitudeOf(const Box& a, const Box& b) {
    double m = 0;
    for (const Box* box : {&a, &b})
        for (int c = 0; box->any && c < 3; ++c) m = std::max({m, std::abs(box->lo[c]), std::abs(box->hi[c])});
    return m;
}

// The size a surface's boundary is judged against: the smaller of its two boxes, that of
// its 3-D lines and that of where the surface puts them, so that neither a point run over
// in a line nor a surface blown up by a damaged record widens its own tolerance.
double ownSize(const Box& given, const Box& onSurface) {
    if (!given.any || !onSurface.any) return 0;
    return std::min(given.diagonal(), onSurface.diagonal());
}

std::string figure(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

// A (u, v) curve on the surface as a polyline: the images of its points and, where the
// surface bends away from the chord between two of them, points between (the mesher
// runs straight in (u, v) between the points of a curve); `at` is where each point of
// the curve stands in it.
struct Image {
    std::vector<Xyz3> xyz;
    std::vector<std::array<double, 2>> uv;  // of each point
    std::vector<std::size_t> at;
    // The (u, v) point at a place along the polyline (segment index plus share).
    std::array<double, 2> uvAt(double place) const {
        const std::size_t i = std::min(static_cast<std::size_t>(place), uv.size() - 1);
        const double t = i + 1 < uv.size() ? place - double(i) : 0.0;
        if (t <= 0) return uv[i];
        return {uv[i][0] + t * (uv[i + 1][0] - uv[i][0]), uv[i][1] + t * (uv[i + 1][1] - uv[i][1])};
    }
};

Image imageOf(const BSplinePatch& s, const std::vector<Xyz3>& curve, double tolerance) {
    constexpr std::size_t kMaxPoints = 200000;
    // Halvings of a step of the curve: enough to find a sharp edge of the surface that a
    // step crosses (a plate of pieces of 5 and 395 in one unit of u each) to a hundred
    // thousandth of the step; where the surface bends smoothly the tolerance ends them
    // after a few.
    constexpr int kImageDepth = 20;
    Image image;
    auto between = [&](auto& self, double ua, double va, const Xyz3& a, double ub, double vb, const Xyz3& b,
                       int depth) -> void {
        const double um = 0.5 * (ua + ub), vm = 0.5 * (va + vb);
        const Xyz3 m = s.at(um, vm);
        if (depth >= kImageDepth || image.xyz.size() >= kMaxPoints || toSegment(m, a, b) <= 0.25 * tolerance) return;
        self(self, ua, va, a, um, vm, m, depth + 1);
        image.xyz.push_back(m);
        image.uv.push_back({um, vm});
        self(self, um, vm, m, ub, vb, b, depth + 1);
    };
    for (std::size_t j = 0; j < curve.size(); ++j) {
        const Xyz3 p = s.at(curve[j][0], curve[j][1]);
        if (j > 0) between(between, curve[j - 1][0], curve[j - 1][1], image.xyz.back(), curve[j][0], curve[j][1], p, 0);
        image.at.push_back(image.xyz.size());
        image.xyz.push_back(p);
        image.uv.push_back({curve[j][0], curve[j][1]});
    }
    return image;
}

// The nearest point of a polyline to p: its distance, the point and where it lies
// (segment index plus the share along it). Searched first near `guess` (the two lines
// run alike), along all of it where nothing within `enough` is found there.
struct Nearest {
    double d = std::numeric_limits<double>::infinity();
    Xyz3 q{0, 0, 0};
    double at = 0;
};

Nearest nearestOn(const std::vector<Xyz3>& line, const Xyz3& p, std::size_t guess, double enough) {
    Nearest best;
    if (line.size() == 1) return {distance(p, line[0]), line[0], 0};
    auto within = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i + 1 < line.size(); ++i) {
            double t = 0;
            const Xyz3 q = onSegment(p, line[i], line[i + 1], t);
            const double d = distance(p, q);
            if (d < best.d) best = {d, q, double(i) + t};
        }
    };
    const std::size_t window = 8;
    within(guess > window ? guess - window : 0, guess + window);
    if (!(best.d <= enough)) within(0, line.size());
    return best;
}

// The middle of each coordinate: the mean of its middle half of values (the middle one or
// two of fewer than four), so that neither single points off nor a line zig-zagging
// about its place move it. Values that are no numbers are left out.
Xyz3 middleOf(const std::vector<Xyz3>& v) {
    Xyz3 m{0, 0, 0};
    std::vector<double> values;
    for (int c = 0; c < 3; ++c) {
        values.clear();
        for (const Xyz3& p : v)
            if (std::isfinite(p[c])) values.push_back(p[c]);
        const std::size_t n = values.size();
        if (n == 0) continue;
        std::sort(values.begin(), values.end());
        const std::size_t lo = n < 4 ? (n - 1) / 2 : n / 4, hi = n < 4 ? n / 2 + 1 : n - n / 4;
        double sum = 0;
        for (std::size_t i = lo; i < hi; ++i) sum += values[i];
        m[c] = sum / double(hi - lo);
    }
    return m;
}

// The middle of a closed polyline: the mean of its sides' middles, each by its length
// (so that a line drawn finely at one place weighs no more there).
Xyz3 middleOfRing(const std::vector<Xyz3>& ring) {
    Xyz3 sum{0, 0, 0};
    double length = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const double l = distance(ring[i], ring[i + 1]);
        for (int c = 0; c < 3; ++c) sum[c] += 0.5 * l * (ring[i][c] + ring[i + 1][c]);
        length += l;
    }
    if (!(length > 0)) return ring.empty() ? Xyz3{0, 0, 0} : ring.front();
    for (double& c : sum) c /= length;
    return sum;
}

// How the points of a 3-D line lie where they belong: each point's offset from there and
// where there is along what it is matched with; `ring` points (the last one of a closed
// line is its first again).
struct Offsets {
    std::vector<Xyz3> offset;
    std::vector<double> off;  // the part of each offset the judgement takes
    std::size_t ring = 0;
};

// The points off (beyond the tolerance) where they stand alone, or in runs of at most
// `longest` points, between neighbours that are not, no more than one in ten of the line's;
// nothing where any is not. `along(prev, next)` says whether the neighbours of a run lie
// close together and what the line is matched with runs along their chord (the line jumps
// at the run's points, where a surface another than the line's moves the curve smoothly
// over a stretch); `lifted(i)` whether the point lies off only across the surface and by
// little (which costs a mesh nothing it would keep).
template <class Along, class Lifted>
std::optional<std::vector<std::size_t>> pointsOff(const Offsets& o, double tolerance, bool closed, std::size_t longest,
                                                  Along along, Lifted lifted) {
    auto matches = [&](std::size_t i) { return o.off[i] <= tolerance; };
    std::vector<std::size_t> off;
    for (std::size_t i = 0; i < o.ring; ++i)
        if (!matches(i)) off.push_back(i);
    if (off.empty()) return off;
    if (o.ring < 3 || off.size() > std::max<std::size_t>(1, o.ring / 10)) return std::nullopt;
    for (std::size_t i : off) {
        if (!closed && (i == 0 || i + 1 >= o.ring)) return std::nullopt;
        const std::size_t prev = (i + o.ring - 1) % o.ring;
        if (!matches(prev)) continue;  // within a run, judged from its first point
        std::size_t last = i, count = 1;
        bool allLifted = lifted(i);
        while (!matches((last + 1) % o.ring)) {
            last = (last + 1) % o.ring;
            if (++count > longest || (!closed && last + 1 >= o.ring)) return std::nullopt;
            allLifted = allLifted && lifted(last);
        }
        const std::size_t next = (last + 1) % o.ring;
        if (prev == next || !(allLifted || along(prev, next))) return std::nullopt;
    }
    return off;
}

// A loop given open where one of its ends alone lies off (its first point or its last, the
// point off a finite way), the line of at least four points: a loop gives its first corner
// twice, and the other end gives it where the line's other points lie, so the line alone is
// off there (one point of it damaged). Nothing where the line is a ring (a corner given once
// and off: the line's or the surface's, the shape cannot tell) or anything else is off.
std::optional<std::vector<std::size_t>> loneEnd(const Offsets& o, double tolerance, bool closed) {
    if (closed || o.ring < 4) return std::nullopt;
    std::vector<std::size_t> off;
    for (std::size_t i = 0; i < o.ring; ++i)
        if (!(o.off[i] <= tolerance)) off.push_back(i);
    if (off.size() != 1 || (off[0] != 0 && off[0] + 1 != o.ring) || !std::isfinite(o.off[off[0]])) return std::nullopt;
    return off;
}

std::size_t farthest(const std::vector<double>& v, std::size_t ring) {
    std::size_t worst = 0;
    for (std::size_t i = 1; i < ring; ++i)
        if (v[i] > v[worst] || !(v[i] == v[i])) worst = i;
    return worst;
}

// The area of the surface over the parameter range, from a grid of its points.
double areaOver(const BSplinePatch& s, const double lo[2], const double hi[2]) {
    constexpr int kSteps = 24;
    std::vector<Xyz3> row(kSteps + 1), last(kSteps + 1);
    double area = 0;
    for (int j = 0; j <= kSteps; ++j) {
        const double v = lo[1] + (hi[1] - lo[1]) * j / kSteps;
        for (int i = 0; i <= kSteps; ++i) row[i] = s.at(lo[0] + (hi[0] - lo[0]) * i / kSteps, v);
        for (int i = 0; j > 0 && i < kSteps; ++i) {
            const Xyz3 a = minus(row[i + 1], last[i]), b = minus(row[i], last[i + 1]);
            const Xyz3 c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            area += 0.5 * norm(c);
        }
        std::swap(row, last);
    }
    return area;
}

// The area a closed line encloses, seen along its own normal (no surface it bounds has less).
double enclosedArea(const std::vector<Xyz3>& line) {
    Xyz3 sum{0, 0, 0};
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Xyz3& a = line[i];
        const Xyz3& b = line[(i + 1) % line.size()];
        sum[0] += a[1] * b[2] - a[2] * b[1];
        sum[1] += a[2] * b[0] - a[0] * b[2];
        sum[2] += a[0] * b[1] - a[1] * b[0];
    }
    return 0.5 * norm(sum);
}

// The surface's normal at (u, v), by differences held within the range.
Xyz3 normalAt(const BSplinePatch& s, double u, double v, const double lo[2], const double hi[2]) {
    const double hu = 1e-6 * (hi[0] - lo[0]), hv = 1e-6 * (hi[1] - lo[1]);
    const double ua = u + hu <= hi[0] ? u : u - hu, va = v + hv <= hi[1] ? v : v - hv;
    const Xyz3 base = s.at(ua, va), su = minus(s.at(ua + hu, va), base), sv = minus(s.at(ua, va + hv), base);
    Xyz3 n{su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]};
    const double l = norm(n);
    if (l > 0)
        for (double& c : n) c /= l;
    return n;
}

// The part of d across the normal n (along the surface).
double across(const Xyz3& d, const Xyz3& n) {
    const double a = dot(d, n);
    return norm({d[0] - a * n[0], d[1] - a * n[1], d[2] - a * n[2]});
}

bool closedLine(const std::vector<Xyz3>& line, double tolerance) {
    return line.size() >= 3 && distance(line.front(), line.back()) <= 1e-3 * tolerance;
}

// Whether the image turns back on itself (by more than 150 degrees) between points a
// and b: a (u, v) point run off to a wrong place and back, no coarse drawing.
bool turnsBack(const std::vector<Xyz3>& image, std::size_t a, std::size_t b) {
    for (std::size_t i = std::max<std::size_t>(a, 1); i < b && i + 1 < image.size(); ++i) {
        const Xyz3 in = minus(image[i], image[i - 1]), out = minus(image[i + 1], image[i]);
        const double l = norm(in) * norm(out);
        if (l > 0 && dot(in, out) < -0.866 * l) return true;
    }
    return false;
}

Xyz3 cross(const Xyz3& a, const Xyz3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The surface's normal at (u, v), its length that of the parallelogram its differences of
// h[0] and h[1] onwards span there (onwards: at a sharp edge, the normal of the one side).
Xyz3 spanAt(const BSplinePatch& s, double u, double v, const double h[2]) {
    const Xyz3 p = s.at(u, v);
    return cross(minus(s.at(u + h[0], v), p), minus(s.at(u, v + h[1]), p));
}

// The cosine of the angle between two normals (1 where either is none).
double cosine(const Xyz3& a, const Xyz3& b) {
    const double l = norm(a) * norm(b);
    return l > 0 ? dot(a, b) / l : 1.0;
}

// Normals that face opposite ways: turned by more than 120 degrees, and at a fold by nearly
// 180 (the surface's two sheets either side of it facing apart).
constexpr double kOpposite = -0.5, kTurnedOver = -0.95;

// Whether the surface turns over between two parameter points a and b whose normals face
// opposite ways. Where it bends round, its normal turns smoothly, and the turn between two
// points shrinks as they draw together; where it folds back on itself, its normal turns
// over at once, however close the points (where it has a sharp edge, by its angle, less
// than a fold's). The point where it turns over goes to `where`.
bool turnsOver(const BSplinePatch& s, std::array<double, 2> a, std::array<double, 2> b, const double h[2],
               std::array<double, 2>& where) {
    Xyz3 na = spanAt(s, a[0], a[1], h), nb = spanAt(s, b[0], b[1], h);
    // Down to a hundred differences apart: a turn closer than that is at one place.
    while (std::abs(b[0] - a[0]) > 100 * h[0] || std::abs(b[1] - a[1]) > 100 * h[1]) {
        const std::array<double, 2> m{0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])};
        const Xyz3 nm = spanAt(s, m[0], m[1], h);
        if (!(norm(nm) > 0)) break;  // no normal between two opposite ones: the fold itself
        const double first = cosine(na, nm), second = cosine(nm, nb);
        if (!(std::min(first, second) < kOpposite)) return false;
        if (first <= second)
            b = m, nb = nm;
        else
            a = m, na = nm;
    }
    if (!(cosine(na, nb) < kTurnedOver) && norm(na) > 0 && norm(nb) > 0) return false;
    where = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])};
    return true;
}

// A surface's own shape where it gives no mesh over its parameter range: folded back on
// itself (two neighbouring points of a grid over it facing opposite ways, its normal
// turning over at one place between them), or covering no area (less than a millionth of the square of
// its extent: its points on a line).
std::optional<BoundaryCheck::OffSurface> shapeFault(const BSplinePatch& s, const double lo[2], const double hi[2]) {
    using Shape = BoundaryCheck::OffSurface::Shape;
    BoundaryCheck::OffSurface fault;
    constexpr int kCells = 32;
    Box extent;
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i) extent.grow(s.at(lo[0] + (hi[0] - lo[0]) * i / 8, lo[1] + (hi[1] - lo[1]) * j / 8));
    const double area = areaOver(s, lo, hi), size = extent.diagonal();
    if (!(area > 1e-6 * size * size)) {
        fault.shape = Shape::NoArea;
        return fault;
    }
    const double h[2] = {1e-7 * (hi[0] - lo[0]), 1e-7 * (hi[1] - lo[1])};
    auto place = [&](int i, int j) {
        return std::array<double, 2>{lo[0] + (hi[0] - lo[0]) * (i + 0.5) / kCells, lo[1] + (hi[1] - lo[1]) * (j + 0.5) / kCells};
    };
    std::vector<Xyz3> normals;
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const auto p = place(i, j);
            normals.push_back(spanAt(s, p[0], p[1], h));
        }
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const Xyz3& n = normals[static_cast<std::size_t>(j * kCells + i)];
            const int next[2][2] = {{i + 1, j}, {i, j + 1}};
            for (const auto& q : next) {
                if (q[0] >= kCells || q[1] >= kCells) continue;
                std::array<double, 2> where{};
                if (cosine(n, normals[static_cast<std::size_t>(q[1] * kCells + q[0])]) < kOpposite &&
                    turnsOver(s, place(i, j), place(q[0], q[1]), h, where)) {
                    fault.shape = Shape::Folded;
                    fault.u = where[0], fault.v = where[1];
                    return fault;
                }
            }
        }
    return std::nullopt;
}


// A (u, v) point outside the surface's parameter range by more than the precision of its
// numbers.
bool outsideRange(const Xyz3& q, const double lo[2], const double hi[2]) {
    for (int d = 0; d < 2; ++d) {
        const double slack = 1e-5 * (hi[d] - lo[d] + std::max(std::abs(lo[d]), std::abs(hi[d])));
        if (!(q[d] >= lo[d] - slack && q[d] <= hi[d] + slack)) return true;
    }
    return false;
}

// The area between two polylines drawing one loop: half the sum of each one's distances
// from the other along it, each distance the part along the surface (`offA(p, i)` of a
// point p on segment i of a, `offB` of b; `endsA` and `endsB` those of their points).
// Each segment is sampled between its ends (a corner moved, or cut off, parts the two
// within a segment); where that asks too many nearest points of too long a line, the ends
// alone are taken (an estimate still).
template <class OffA, class OffB>
double areaBetween(const std::vector<Xyz3>& a, const std::vector<double>& endsA, OffA offA, const std::vector<Xyz3>& b,
                   const std::vector<double>& endsB, OffB offB) {
    constexpr int kSteps = 16;
    constexpr double kSampledWork = 4e6;
    const bool sampled = double(a.size() + b.size()) * kSteps <= kSampledWork;
    auto along = [&](const std::vector<Xyz3>& from, const std::vector<double>& ends, auto off) {
        double sum = 0;
        for (std::size_t i = 0; i + 1 < from.size(); ++i) {
            const double length = distance(from[i], from[i + 1]);
            if (!sampled) {
                sum += 0.5 * length * (std::min(ends[i], 1e300) + std::min(ends[i + 1], 1e300));
                continue;
            }
            double last = ends[i], part = 0;
            for (int step = 1; step <= kSteps; ++step) {
                double d = ends[i + 1];
                if (step < kSteps) {
                    const double t = double(step) / kSteps;
                    Xyz3 p;
                    for (int c = 0; c < 3; ++c) p[c] = from[i][c] + t * (from[i + 1][c] - from[i][c]);
                    d = off(p, i);
                }
                part += 0.5 * (std::min(last, 1e300) + std::min(d, 1e300)) / kSteps;
                last = d;
            }
            sum += length * part;
        }
        return sum;
    };
    return 0.5 * (along(a, endsA, offA) + along(b, endsB, offB));
}

// The nearest point of a curve's image to p, found on the polyline near `n` and then on the
// curve itself, straight in (u, v) between its points over the segments about it (the
// polyline may be drawn coarser than the match where the surface bends sharply).
Nearest onImage(const BSplinePatch& s, const Image& image, const Xyz3& p, const Nearest& n) {
    if (image.xyz.size() < 2) return n;
    const double last = double(image.xyz.size() - 1);
    double lo = std::max(0.0, std::floor(n.at) - 1), hi = std::min(last, std::floor(n.at) + 2);
    auto at = [&](double place) {
        const auto q = image.uvAt(place);
        return s.at(q[0], q[1]);
    };
    for (int step = 0; step < 48; ++step) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (distance(p, at(m1)) <= distance(p, at(m2)))
            hi = m2;
        else
            lo = m1;
    }
    const double place = 0.5 * (lo + hi);
    const Xyz3 q = at(place);
    const double d = distance(p, q);
    return d < n.d ? Nearest{d, q, place} : n;
}

// The twice signed area of a (u, v) polygon.
double uvArea(const std::vector<Xyz3>& curve) {
    double sum = 0;
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) sum += curve[i][0] * curve[i + 1][1] - curve[i + 1][0] * curve[i][1];
    if (curve.size() > 2) sum += curve.back()[0] * curve.front()[1] - curve.front()[0] * curve.back()[1];
    return 0.5 * sum;
}

// A place where a loop's two records part: a point of the line and one of the curve, and
// whether a witness of the loop's own explains it (the line jumps there, the curve jumps
// there, the curve leaves the surface's range, the line lies off the surface) and whether
// the surface's own edge runs along the line there, clear of the curve, or along either.
struct Place {
    Xyz3 line{0, 0, 0}, curve{0, 0, 0};
    bool explained = false;
    bool edgeOnLine = false;
    bool edgeSeen = false;  // the surface's own edge runs along one of the two there
};

// A 3-D boundary line and its (u, v) curve on the surface, measured against each other.
struct LoopMeasure {
    int line = 0, curve = 0;        // 1-based: the line among the lines, the curve among the curves
    int curveLine = 0;              // the curve among all the boundary lines (1-based)
    double apart = 0;               // the farthest they part
    int point = 0, curvePoint = 0;  // where: the line's point, or the curve's (1-based; 0 none)
    double area = 0;                // between the two
    double length = 0;              // of the loop
    bool parts = false;             // somewhere further apart than the two must come to meet
    bool coarse = false;            // the line's points on the curve, only its chords cut its bends
    bool pairedAlike = false;       // a point of the line for each of the curve, each on its own
                                    // (drawn alike: no coarser)
    double chords = 0;              // how far they run off it (or it off them) then
    bool lineJumps = false, curveJumps = false, curveOutOfRange = false;
    bool movedAlike = false;        // all of the line by one move (`shift`)
    int jumpPoint = 0, jumpPoints = 0;  // the line's farthest point off and the count where it jumps
    double jumpBy = 0;
    Xyz3 shift{0, 0, 0};            // where it moved alike
    std::vector<Place> places;      // where they part, a few dozen at most
    std::vector<Xyz3> onCurve;      // the line's points where the curve gives them
    std::vector<Xyz3> lineUv;       // where they part: the (u, v) of the line's points on the surface
    bool lineOnSurface = false;     // and every one of them lies on it
    std::vector<Xyz3> edge;         // the loop as a neighbour may witness it (where the two agree)
    Box box;                        // of that
};

// Matches the 3-D line `xyz` with the curve `uv` on the surface and finds what tells which
// of the two is off where they part; `match` is how close the two must come to meet,
// `modelling` how far two records of one edge may part. `border` is the surface's own edge
// (its parameter range's) drawn on it.
LoopMeasure measureLoop(const BSplinePatch& surface, const std::vector<Xyz3>& xyz, const std::vector<Xyz3>& uv,
                        double match, double modelling, double size, double loopLength, const double range[2][2],
                        const std::vector<Xyz3>& border) {
    // Neighbours close together: a tenth of the surface's size apart.
    const double close = kNeighbourFactor * kBoundaryToleranceFactor * size;
    LoopMeasure m;
    m.length = loopLength;
    const Image image = imageOf(surface, uv, match);
    // A point for a point where the two hold as many (a writer samples both at the same
    // places), else the nearest point of the curve.
    const bool paired = uv.size() == xyz.size();
    // The line of a closed loop is a ring, its last point its first again, also where one
    // of the two is off (the line's ends are the curve's).
    const bool closed = closedLine(xyz, match) ||
                        (xyz.size() >= 4 && distance(image.xyz.front(), image.xyz.back()) <= 1e-3 * match &&
                         (paired || distance(xyz.front(), image.xyz.front()) <= match ||
                          distance(xyz.back(), image.xyz.back()) <= match));
    const std::size_t ring = closed ? xyz.size() - 1 : xyz.size();
    // Each point of the line matched with the curve, the line first moved back by `by`: a
    // point with its own where the two hold as many and it lies there, else with the
    // nearest point of the curve; the offsets, each point's distance beyond the move, and
    // the move the offsets make as a whole (the mean of their middle half).
    struct Matching {
        Offsets o;
        std::vector<Xyz3> matched;
        std::vector<double> at;
        bool allPaired = true;
        Xyz3 shift{0, 0, 0};
        std::size_t off = 0;  // the points off beyond the move
    };
    auto matchWith = [&](const Xyz3& by, bool onCurve) {
        Matching r;
        r.allPaired = paired;
        r.o.ring = ring;
        for (std::size_t i = 0; i < xyz.size(); ++i) {
            const Xyz3 p = minus(xyz[i], by);
            Nearest n;
            if (paired) {
                n.q = image.xyz[image.at[i]];
                n.d = distance(p, n.q);
                n.at = double(image.at[i]);
            }
            if (!paired || !(distance(p, n.q) <= match)) {
                const std::size_t guess =
                    paired ? image.at[i] : xyz.size() > 1 ? i * (image.xyz.size() - 1) / (xyz.size() - 1) : 0;
                n = nearestOn(image.xyz, p, guess, match);
                r.allPaired = false;
            }
            if (onCurve && n.d > 0.25 * match) n = onImage(surface, image, p, n);
            r.matched.push_back(n.q);
            r.at.push_back(n.at);
            if (i < ring) r.o.offset.push_back(minus(xyz[i], n.q));
        }
        // A ring's first point stands for its last too: the farther off of the two.
        if (closed && ring > 0 && ring < xyz.size()) {
            const Xyz3 closing = minus(xyz.back(), r.matched.back());
            if (norm(minus(closing, by)) > norm(minus(r.o.offset[0], by))) r.o.offset[0] = closing;
        }
        r.shift = middleOf(r.o.offset);
        for (const Xyz3& d : r.o.offset) {
            r.o.off.push_back(distance(d, by));
            if (!(r.o.off.back() <= match)) ++r.off;
        }
        return r;
    };
    const Matching asGiven = matchWith({0, 0, 0}, true);
    const Offsets& o = asGiven.o;
    const std::vector<double>& at = asGiven.at;
    m.onCurve = asGiven.matched;
    const std::size_t worstLine = o.ring > 0 ? farthest(o.off, o.ring) : 0;
    const double lineApart = o.ring > 0 ? o.off[worstLine] : 0;

    // A line moved as a whole matches its curve once moved back: by how far the middle of
    // its ring lies from the curve's (each point by its length of line), by the offsets of
    // its points from their own, by its offsets' middle, each move refined by what it
    // leaves. A move that leaves no point off is the line's or the surface's as a whole:
    // which, the two records cannot tell (the line lying off the surface once moved back
    // says no more: the surface moved leaves it so too).
    if (asGiven.off > 0 && ring > 0) {
        std::vector<Xyz3> starts;
        if (closed && ring >= 3) starts.push_back(minus(middleOfRing(xyz), middleOfRing(image.xyz)));
        if (paired) {
            std::vector<Xyz3> pairs;
            for (std::size_t i = 0; i < ring; ++i) pairs.push_back(minus(xyz[i], image.xyz[image.at[i]]));
            starts.push_back(middleOf(pairs));
        }
        starts.push_back(asGiven.shift);
        for (std::size_t start = 0; start < starts.size(); ++start) {
            Xyz3 by = starts[start];
            bool found = false;
            for (int step = 0; step < 8 && !found; ++step) {
                Matching moved = matchWith(by, false);
                if (moved.off == 0 && norm(by) > match) {
                    m.shift = by;
                    m.onCurve = std::move(moved.matched);
                    found = true;
                    break;
                }
                if (distance(moved.shift, by) <= 1e-6 * match) break;
                by = moved.shift;
            }
            if (found) {
                m.movedAlike = true;
                break;
            }
        }
    }

    // A line zig-zagging about its surface, across it, is drawn to a coarser precision than
    // the surface: where its points lie off only across the surface, each on the other side
    // from a neighbour and on no side its neighbours are on, and the line's middle through
    // them lies on the surface, it is the line's own (no surface lies so).
    std::vector<double> lineOff(o.off);
    std::vector<bool> zig(ring, false);
    if (ring >= 3) {
        std::vector<double> lift(ring, 0.0), side(ring, 0.0);
        for (std::size_t i = 0; i < ring; ++i) {
            const auto q = image.uvAt(at[i]);
            const Xyz3 n = normalAt(surface, q[0], q[1], range[0], range[1]);
            lift[i] = dot(o.offset[i], n);
            side[i] = across(o.offset[i], n);
        }
        for (std::size_t i = 0; i < ring; ++i) {
            if (o.off[i] <= match || (!closed && (i == 0 || i + 1 == ring))) continue;
            const double a = lift[(i + ring - 1) % ring], b = lift[i], c = lift[(i + 1) % ring];
            const double middle = 0.25 * a + 0.5 * b + 0.25 * c;
            if (side[i] <= match && a * b <= 0 && c * b <= 0 && (a * b < 0 || c * b < 0) && std::abs(middle) <= match) {
                zig[i] = true;
                lineOff[i] = 0;
            }
        }
    }
    // Between the neighbours of a point or a run of points off, close together (a tenth of
    // the surface's size or of the loop's length apart), the other record runs along their
    // chord: the points jump, where another record moves the boundary smoothly over a stretch.
    auto curveAlong = [&](std::size_t prev, std::size_t next) {
        const double apart = distance(xyz[prev], xyz[next]);
        if (!(apart <= close || apart <= kRunShare * loopLength)) return false;
        std::size_t a = static_cast<std::size_t>(std::floor(at[prev])), b = static_cast<std::size_t>(std::ceil(at[next]));
        std::vector<std::size_t> stretch;
        if (a <= b) {
            for (std::size_t j = a; j <= b && j < image.xyz.size(); ++j) stretch.push_back(j);
        } else if (closed) {
            for (std::size_t j = a; j < image.xyz.size(); ++j) stretch.push_back(j);
            for (std::size_t j = 0; j <= b; ++j) stretch.push_back(j);
        }
        if (stretch.empty() || 2 * stretch.size() > image.xyz.size() + 4) return false;
        for (std::size_t j : stretch)
            if (!(toSegment(image.xyz[j], xyz[prev], xyz[next]) <= match)) return false;
        return true;
    };
    // Or a point off the surface itself (across it, or past its edge), its neighbours on the
    // curve and close together (the line drawn finely there): no curve lies off the surface,
    // and a surface moved there would move them too.
    std::optional<PatchDistance> distanceTo;
    auto liftedOff = [&](std::size_t i) {
        const std::size_t prev = (i + ring - 1) % ring, next = (i + 1) % ring;
        const double apart = distance(xyz[prev], xyz[next]);
        if (!(apart <= close || apart <= kRunShare * loopLength)) return false;
        if (!distanceTo) distanceTo.emplace(surface);
        return !(distanceTo->of(xyz[i], match) <= match);
    };
    Offsets jumps = o;
    jumps.off = lineOff;
    const auto lineJumps = pointsOff(jumps, match, closed, ring, curveAlong, liftedOff);
    if (lineApart > match && lineJumps) {
        m.lineJumps = true;
        m.jumpPoint = static_cast<int>(worstLine) + 1;
        m.jumpBy = norm(o.offset[worstLine]);
        m.jumpPoints = 0;
        for (std::size_t i = 0; i < ring; ++i)
            if (o.off[i] > match) ++m.jumpPoints;
    }

    // The curve against the line: how far each point of it drawn on the surface lies off
    // the line along the surface (across it, the line's points were measured above).
    const std::size_t imageRing = closed ? image.xyz.size() - 1 : image.xyz.size();
    std::vector<double> curveOff(image.xyz.size(), 0.0);
    std::vector<Xyz3> nearestOnLine(image.xyz.size());
    std::vector<double> nearestAt(image.xyz.size(), 0.0);
    double chords = 0;  // the farthest the line's chords run from the curve, whichever way
    std::size_t curvePointBefore = 0;
    for (std::size_t j = 0; j < image.xyz.size(); ++j) {
        while (curvePointBefore + 1 < image.at.size() && image.at[curvePointBefore + 1] <= j) ++curvePointBefore;
        const std::size_t guess = uv.size() > 1 ? curvePointBefore * (xyz.size() - 1) / (uv.size() - 1) : 0;
        const Nearest n = nearestOn(xyz, image.xyz[j], guess, match);
        nearestOnLine[j] = n.q;
        nearestAt[j] = n.at;
        if (j < imageRing && !(n.d <= chords)) chords = n.d;
        curveOff[j] = n.d > match ? across(minus(n.q, image.xyz[j]),
                                           normalAt(surface, image.uv[j][0], image.uv[j][1], range[0], range[1]))
                                  : n.d;
    }
    const std::size_t worstCurve = imageRing > 0 ? farthest(curveOff, imageRing) : 0;
    const double curveApart = imageRing > 0 ? curveOff[worstCurve] : 0;
    // The curve's own points that lie off where the line runs on past them (single points
    // or short runs, their neighbours on the line): the curve jumps there.
    const std::size_t curveRing = closed && uv.size() > 1 ? uv.size() - 1 : uv.size();
    Offsets points;
    points.ring = curveRing;
    for (std::size_t c = 0; c < curveRing; ++c) {
        points.off.push_back(curveOff[image.at[c]]);
        points.offset.push_back(minus(image.xyz[image.at[c]], nearestOnLine[image.at[c]]));
    }
    auto lineAlong = [&](std::size_t prev, std::size_t next) {
        const Xyz3& a = image.xyz[image.at[prev]];
        const Xyz3& b = image.xyz[image.at[next]];
        const double apart = distance(a, b);
        if (!(apart <= close || apart <= kRunShare * loopLength)) return false;
        for (int step = 0; step <= 16; ++step) {
            Xyz3 p;
            for (int c = 0; c < 3; ++c) p[c] = a[c] + step / 16.0 * (b[c] - a[c]);
            if (!(nearestOn(xyz, p, 0, match).d <= match)) return false;
        }
        // And no point of the line between them strays from the chord.
        for (std::size_t i = 0; i < ring; ++i) {
            const Nearest n = nearestOn(image.xyz, xyz[i], image.at[prev], match);
            const bool between = prev < next ? n.at >= double(image.at[prev]) && n.at <= double(image.at[next])
                                             : n.at >= double(image.at[prev]) || n.at <= double(image.at[next]);
            if (between && !(toSegment(xyz[i], a, b) <= match)) return false;
        }
        return true;
    };
    const std::size_t worstCurvePoint = curveRing > 0 ? farthest(points.off, curveRing) : 0;
    if (curveRing > 0 && points.off[worstCurvePoint] > match)
        m.curveJumps = pointsOff(points, match, closed, curveRing, lineAlong, [](std::size_t) { return false; }).has_value();
    for (const Xyz3& q : uv) m.curveOutOfRange = m.curveOutOfRange || outsideRange(q, range[0], range[1]);

    // Sampled alike and meeting at every point, the two are one boundary: what the surface
    // does between the points, the mesh follows with the curve. Drawn with fewer points
    // than the curve drawn on the surface (its points and those between where the surface
    // bends away from their chords: an iso line given by its ends), each point on it, the
    // line is coarse where only its chords cut the curve's bends, unless the curve turns
    // back on itself (a point of it run off and back) or jumps.
    bool turns = false;
    for (std::size_t j = 0; j + 1 < uv.size() && !turns; ++j)
        turns = turnsBack(image.xyz, image.at[j], image.at[j + 1] + 1);
    m.pairedAlike = asGiven.allPaired && asGiven.off == 0;
    m.coarse = m.pairedAlike || (lineApart <= match && !turns && !m.curveJumps && xyz.size() < image.xyz.size());
    // How far they part, and the area between them along the surface (a line lifted off
    // the surface changes no area of it); drawn coarser, its points.
    m.apart = m.coarse ? lineApart : std::max(lineApart, curveApart);
    if (lineApart >= curveApart || m.coarse) {
        m.point = static_cast<int>(worstLine) + 1;
    } else {
        while (m.curvePoint < static_cast<int>(image.at.size()) &&
               image.at[static_cast<std::size_t>(m.curvePoint)] <= worstCurve)
            ++m.curvePoint;
    }
    std::vector<double> lineOffAlong(xyz.size(), 0.0);
    for (std::size_t i = 0; i < xyz.size(); ++i) {
        const std::size_t k = i < ring ? i : 0;
        const auto q = image.uvAt(at[k]);
        lineOffAlong[i] = across(o.offset[k], normalAt(surface, q[0], q[1], range[0], range[1]));
    }
    auto alongFromCurve = [&](const Xyz3& p, std::size_t i) {
        const Nearest n = nearestOn(image.xyz, p, static_cast<std::size_t>(at[i]), match);
        const auto q = image.uvAt(n.at);
        return across(minus(p, n.q), normalAt(surface, q[0], q[1], range[0], range[1]));
    };
    auto alongFromLine = [&](const Xyz3& p, std::size_t j) {
        const Nearest n = nearestOn(xyz, p, static_cast<std::size_t>(std::max(0.0, std::floor(nearestAt[j]))), match);
        return across(minus(p, n.q), normalAt(surface, image.uv[j][0], image.uv[j][1], range[0], range[1]));
    };
    // Sampled alike, the area between them is that between their points, each pair of
    // points joined (what the surface does between points both follow); else each sampled
    // along the other. (Where the two meet at every point, to a hundredth of the match,
    // none.)
    if (m.pairedAlike) {
        for (std::size_t i = 0; i + 1 < xyz.size(); ++i) {
            const std::size_t k = i < ring ? i : 0, l = i + 1 < ring ? i + 1 : 0;
            const Xyz3& a = image.xyz[image.at[i]];
            const Xyz3& b = image.xyz[image.at[i + 1]];
            auto alongOffset = [&](std::size_t j, const Xyz3& from) {
                const auto q = image.uvAt(at[j]);
                const Xyz3 n = normalAt(surface, q[0], q[1], range[0], range[1]);
                const double lift = dot(o.offset[j], n);
                return Xyz3{from[0] + o.offset[j][0] - lift * n[0], from[1] + o.offset[j][1] - lift * n[1],
                            from[2] + o.offset[j][2] - lift * n[2]};
            };
            m.area += 0.5 * norm(cross(minus(alongOffset(l, b), a), minus(b, alongOffset(k, a))));
        }
    } else if (!m.coarse && m.apart > 1e-2 * match) {
        m.area = areaBetween(xyz, lineOffAlong, alongFromCurve, image.xyz, curveOff, alongFromLine);
    }
    // The surface's own edge runs along the line at a place, within `near` of it, and lies
    // clear of the curve.
    auto edgeOnLine = [&](const Xyz3& onLine, const Xyz3& onCurve, double near) {
        if (border.size() < 2) return false;
        const double toLine = nearestOn(border, onLine, 0, 0).d;
        return toLine <= near && nearestOn(border, onCurve, 0, 0).d > toLine + near;
    };
    // The middles of the curve's steps drawn on the surface, and of the line's steps, each
    // with the nearest point of the other record and how far that lies along the surface
    // (two records meeting at their points may part between them: a side of the one
    // running straight where the other's runs on by its corner).
    struct Middle {
        Xyz3 line{0, 0, 0}, curve{0, 0, 0};
        double apart = 0;
        double at = 0;  // where on the other record (its step index plus share)
    };
    auto curveMiddle = [&](std::size_t j) {
        Middle h;
        for (int c = 0; c < 3; ++c) h.curve[c] = 0.5 * (image.xyz[j][c] + image.xyz[j + 1][c]);
        const Nearest n = nearestOn(xyz, h.curve, static_cast<std::size_t>(std::max(0.0, std::floor(nearestAt[j]))), match);
        const auto q = image.uvAt(double(j) + 0.5);
        h.line = n.q, h.at = n.at;
        h.apart = n.d > 0 ? across(minus(n.q, h.curve), normalAt(surface, q[0], q[1], range[0], range[1])) : 0.0;
        return h;
    };
    auto lineMiddle = [&](std::size_t i) {
        Middle h;
        for (int c = 0; c < 3; ++c) h.line[c] = 0.5 * (xyz[i][c] + xyz[i + 1][c]);
        const Nearest n = nearestOn(image.xyz, h.line, static_cast<std::size_t>(at[i]), match);
        const auto q = image.uvAt(n.at);
        h.curve = n.q, h.at = n.at;
        h.apart = n.d > 0 ? across(minus(h.line, n.q), normalAt(surface, q[0], q[1], range[0], range[1])) : 0.0;
        return h;
    };
    // The line's points on the surface, each from where it meets the curve (so that it
    // keeps to the stretch of the surface the curve runs over), for a mesh to follow it.
    auto lineOnSurface = [&] {
        if (!distanceTo) distanceTo.emplace(surface);
        m.lineOnSurface = ring > 0;
        for (std::size_t i = 0; i < xyz.size(); ++i) {
            if (i >= ring && !m.lineUv.empty()) {  // a ring's last point is its first again
                m.lineUv.push_back(m.lineUv.front());
                continue;
            }
            const auto q = image.uvAt(at[i]);
            double there[2] = {q[0], q[1]};
            if (!(distanceTo->from(xyz[i], there) <= match)) m.lineOnSurface = false;
            m.lineUv.push_back({there[0], there[1], 0});
        }
    };
    if (m.coarse || (lineApart <= match && curveApart <= match)) {
        m.chords = chords;
        m.edge = image.xyz;
        for (const Xyz3& p : image.xyz) m.box.grow(p);
        if (m.coarse && !m.pairedAlike) return m;
        // Meeting within `match`, the two may still part by more than a quarter of it (and a
        // tenth of what two records of one edge may part by) where the curve runs inside the
        // surface's own edge and the line along it: the places for the mesh to follow the line.
        const double near = std::max(0.25 * match, kFollowedShareOfModelling * modelling);
        for (std::size_t j = 0; j < imageRing && m.places.size() < 64; ++j) {
            if (curveOff[j] > near && edgeOnLine(nearestOnLine[j], image.xyz[j], near))
                m.places.push_back({nearestOnLine[j], image.xyz[j], true, true});
            if (j + 1 >= image.xyz.size() || m.places.size() >= 64) continue;
            const Middle h = curveMiddle(j);
            if (h.apart > near && edgeOnLine(h.line, h.curve, near)) m.places.push_back({h.line, h.curve, true, true});
        }
        if (!m.places.empty()) lineOnSurface();
        return m;
    }
    m.parts = true;
    // What the loop's own witnesses explain: the line's points where it jumps and the
    // stretch of the curve beside them; the curve's points where it jumps and the stretch
    // of it between their neighbours; all of it where the curve leaves the surface's range.
    const std::size_t imageSize = image.xyz.size();
    std::vector<char> lineTold(ring, m.curveOutOfRange), curveTold(imageSize, m.curveOutOfRange);
    if (m.lineJumps)
        for (std::size_t i = 0; i < ring; ++i) lineTold[i] = lineTold[i] || o.off[i] > match;
    if (m.curveJumps)
        for (std::size_t c = 0; c < curveRing; ++c) {
            if (!(points.off[c] > match)) continue;
            const std::size_t from = image.at[c > 0 ? c - 1 : closed ? curveRing - 1 : 0];
            const std::size_t to = image.at[c + 1 < image.at.size() ? c + 1 : c];
            if (from <= to)
                for (std::size_t j = from; j <= to; ++j) curveTold[j] = 1;
            else
                for (std::size_t j = from; j < imageSize + to + 1; ++j) curveTold[j % imageSize] = 1;
        }
    auto toldAtCurve = [&](double place) {
        const std::size_t a = std::min(static_cast<std::size_t>(std::floor(place)), imageSize - 1);
        return curveTold[a] || curveTold[std::min(a + 1, imageSize - 1)];
    };
    auto toldAtLine = [&](double place) {
        if (ring == 0) return false;
        const std::size_t a = static_cast<std::size_t>(std::floor(place)) % ring;
        return lineTold[a] || lineTold[(a + 1) % ring];
    };
    // Where they part, for the neighbours to witness: every place, a few dozen at most.
    std::vector<Place> places;
    for (std::size_t i = 0; i < ring; ++i)
        if (o.off[i] > match && !zig[i])
            places.push_back({xyz[i], asGiven.matched[i], lineTold[i] || toldAtCurve(at[i]), false});
    for (std::size_t j = 0; j < imageRing; ++j)
        if (curveOff[j] > match)
            places.push_back({nearestOnLine[j], image.xyz[j], curveTold[j] || toldAtLine(nearestAt[j]), false});
    for (std::size_t i = 0; i + 1 < xyz.size() && i < ring; ++i)
        if (const Middle h = lineMiddle(i); h.apart > match && !(zig[i] && zig[(i + 1) % ring]))
            places.push_back({h.line, h.curve, lineTold[i] || lineTold[(i + 1) % ring] || toldAtCurve(h.at), false});
    for (std::size_t j = 0; j + 1 < imageSize && j < imageRing; ++j)
        if (const Middle h = curveMiddle(j); h.apart > match)
            places.push_back({h.line, h.curve, curveTold[j] || curveTold[j + 1] || toldAtLine(h.at), false});
    // A place where the line lies off the surface itself is the line's (no curve lies off
    // its surface; where the surface moved, a witness elsewhere must still tell which).
    constexpr std::size_t kPlaces = 64;
    if (!distanceTo) distanceTo.emplace(surface);
    for (std::size_t k = 0; k < std::min(kPlaces, places.size()); ++k) {
        Place p = places[k * places.size() / std::min(kPlaces, places.size())];
        p.edgeOnLine = edgeOnLine(p.line, p.curve, match);
        p.edgeSeen = border.size() >= 2 && std::min(nearestOn(border, p.line, 0, 0).d, nearestOn(border, p.curve, 0, 0).d) <= match;
        p.explained = p.explained || !(distanceTo->of(p.line, match) <= match);
        m.places.push_back(p);
    }
    lineOnSurface();
    return m;
}

// The area a surface covers within its loops: its area over its parameter range, by the
// share of the range its outer loop less its holes takes in (u, v).
double trimmedArea(const BSplinePatch& s, const std::vector<const std::vector<Xyz3>*>& curves) {
    double lo[2], hi[2];
    s.range(lo, hi);
    const double whole = (hi[0] - lo[0]) * (hi[1] - lo[1]);
    if (curves.empty() || !(whole > 0)) return areaOver(s, lo, hi);
    double outer = 0, holes = 0;
    for (const auto* c : curves) {
        const double a = std::abs(uvArea(*c));
        holes += std::min(a, outer);
        outer = std::max(outer, a);
    }
    return areaOver(s, lo, hi) * std::clamp((outer - holes) / whole, 0.0, 1.0);
}

// The nearest any of the edges comes to p, of surfaces other than `record`, searched no
// farther than `within`.
struct EdgeOf {
    const std::vector<Xyz3>* line;
    Box box;
    int record;
};
double nearestEdge(const std::vector<EdgeOf>& edges, const Xyz3& p, int record, double within) {
    double best = std::numeric_limits<double>::infinity();
    for (const EdgeOf& e : edges) {
        if (e.record == record || e.line->empty()) continue;
        bool near = true;
        for (int c = 0; c < 3 && near; ++c) near = p[c] >= e.box.lo[c] - within && p[c] <= e.box.hi[c] + within;
        if (!near) continue;
        best = std::min(best, nearestOn(*e.line, p, 0, 0).d);
    }
    return best;
}

}  // namespace

struct BoundaryCheck::Measured {
    int record = 0, part = 0;
    double match = 0, modelling = 0, size = 0;
    std::vector<LoopMeasure> loops;
};

BoundaryCheck::BoundaryCheck(double mmPerUnit) : m_mmPerUnit(mmPerUnit) {}
BoundaryCheck::~BoundaryCheck() = default;
BoundaryCheck::BoundaryCheck(BoundaryCheck&&) noexcept = default;
BoundaryCheck& BoundaryCheck::operator=(BoundaryCheck&&) noexcept = default;

double boundaryTolerance(double surfaceSize, double magnitude) {
    return std::max(kBoundaryToleranceFactor * surfaceSize, kNumbersPrecision * magnitude);
}

double loopGapTolerance(double loopLength, double mmPerUnit) {
    return std::max(std::min(kLoopGapShare * loopLength, kBoundaryPrecisionMm / mmPerUnit), kLoopGapFloorMm / mmPerUnit);
}

LoopLines loopLinesOf(int paramFlag, int count) {
    LoopLines l;
    if (paramFlag > 0 && count > 1) {
        l.threeD = (count + 1) / 2;
        l.natural = l.threeD > count - l.threeD ? 1 : 0;
        l.first = l.threeD + 1;
        l.last = count;
        l.uvCurves = true;
    } else {
        l.threeD = count;
    }
    return l;
}

LoopOnSurface loopOnSurface(const BSplinePatch& surface, const std::vector<Xyz3>& curve) {
    LoopOnSurface loop;
    if (curve.size() < 2) return loop;
    Xyz3 last = surface.at(curve[0][0], curve[0][1]);
    const Xyz3 first = last;
    for (std::size_t j = 1; j < curve.size(); ++j) {
        const Xyz3 p = surface.at(curve[j][0], curve[j][1]);
        loop.length += distance(last, p);
        last = p;
    }
    const Xyz3& a = curve.front();
    const Xyz3& b = curve.back();
    if (a[0] != b[0] || a[1] != b[1]) loop.gap = distance(first, last);
    loop.length += loop.gap;
    return loop;
}

void BoundaryCheck::add(int record, const BSplinePatch& surface, int paramFlag,
                        const std::vector<std::vector<Xyz3>>& lines, int part) {
    if (!surface.complete()) return;
    const int count = static_cast<int>(lines.size());
    const LoopLines loops = loopLinesOf(paramFlag, count);

    if (!loops.uvCurves) {
        // The surface is refused for its line farthest off.
        std::optional<OffSurface> refused;
        auto refuse = [&](const OffSurface& off) {
            if (!refused || off.offBy > refused->offBy) refused = off;
        };
        std::vector<LineNote> notes;
        // Meshed over its parameter range: its lines may run anywhere over it, not past
        // its edge (along the surface, off its nearest point there) where it covers less
        // than they enclose.
        const PatchDistance distanceTo(surface);
        double lo[2], hi[2];
        distanceTo.range(lo, hi);
        Box given, onSurface;
        for (const auto& line : lines)
            for (const Xyz3& p : line) given.grow(p);
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 8; ++i) onSurface.grow(surface.at(lo[0] + (hi[0] - lo[0]) * i / 8, lo[1] + (hi[1] - lo[1]) * j / 8));
        const double size = ownSize(given, onSurface), tolerance = boundaryTolerance(size, magnitudeOf(given, onSurface));
        const bool floor = tolerance > kBoundaryToleranceFactor * size;
        const double area = areaOver(surface, lo, hi);
        if (auto fault = shapeFault(surface, lo, hi)) {
            fault->record = record;
            m_off.push_back(*fault);
            return;
        }
        for (int k = 0; k < count; ++k) {
            const std::vector<Xyz3>& line = lines[static_cast<std::size_t>(k)];
            // A line drawn around the surface (the binder's around its net) may reach past
            // its edge where the surface covers what it encloses.
            if (line.empty() || area >= kCoveredShare * enclosedArea(line)) continue;
            const bool closed = closedLine(line, tolerance);
            Offsets o;
            o.ring = closed ? line.size() - 1 : line.size();
            std::vector<std::array<double, 2>> uv(line.size());
            for (std::size_t i = 0; i < o.ring; ++i) {
                distanceTo.of(line[i], 0, uv[i].data());
                const Xyz3 d = minus(line[i], surface.at(uv[i][0], uv[i][1]));
                o.offset.push_back(d);
                o.off.push_back(across(d, normalAt(surface, uv[i][0], uv[i][1], lo, hi)));
            }
            // Between the neighbours of a single point off, close together, the surface runs
            // along their chord where they lie on it: the point alone is off.
            auto along = [&](std::size_t prev, std::size_t next) {
                if (!(distance(line[prev], line[next]) <= kNeighbourFactor * tolerance)) return false;
                for (int step = 1; step < 16; ++step) {
                    const double t = step / 16.0;
                    const double u = uv[prev][0] + t * (uv[next][0] - uv[prev][0]);
                    const double v = uv[prev][1] + t * (uv[next][1] - uv[prev][1]);
                    Xyz3 chord;
                    for (int c = 0; c < 3; ++c) chord[c] = line[prev][c] + t * (line[next][c] - line[prev][c]);
                    if (!(across(minus(chord, surface.at(u, v)), normalAt(surface, u, v, lo, hi)) <= tolerance))
                        return false;
                }
                return true;
            };
            const std::size_t worst = farthest(o.off, o.ring);
            if (o.ring == 0 || o.off[worst] <= tolerance) continue;
            auto single = pointsOff(o, tolerance, closed, 1, along, [](std::size_t) { return false; });
            if (!single) single = loneEnd(o, tolerance, closed);
            if (single) {
                LineNote n;
                n.kind = LineNote::Kind::PastEdge;
                n.record = record, n.line = k + 1, n.offBy = o.off[worst];
                n.point = static_cast<int>(worst) + 1, n.points = static_cast<int>(single->size());
                notes.push_back(std::move(n));
                continue;
            }
            // The surface covers less than its line encloses: another surface.
            refuse({record, o.off[worst], k + 1, static_cast<int>(worst) + 1, tolerance, true, floor});
        }
        if (refused) {
            m_off.push_back(*refused);
            return;
        }
        m_notes.insert(m_notes.end(), notes.begin(), notes.end());
        m_partArea[part] += area;
        // Its edges, for its neighbours: the edges of its parameter range.
        std::vector<Xyz3> edge;
        constexpr int kSteps = 32;
        for (int side = 0; side < 4; ++side)
            for (int i = 0; i < kSteps; ++i) {
                const double t = double(i) / kSteps;
                const double u = side == 0 ? lo[0] + t * (hi[0] - lo[0]) : side == 1 ? hi[0] : side == 2 ? hi[0] - t * (hi[0] - lo[0]) : lo[0];
                const double v = side == 0 ? lo[1] : side == 1 ? lo[1] + t * (hi[1] - lo[1]) : side == 2 ? hi[1] : hi[1] - t * (hi[1] - lo[1]);
                edge.push_back(surface.at(u, v));
            }
        edge.push_back(edge.front());
        m_edges.push_back(std::move(edge));
        m_edgeRecord.push_back(record);
        return;
    }

    // The 3-D lines that have a (u, v) curve: all but the natural boundary's.
    const int from = loops.natural, to = std::min(loops.threeD, count);
    Box given, onSurface;
    std::vector<const std::vector<Xyz3>*> curves;
    for (int k = from; k < to; ++k) {
        const std::size_t curveLine = static_cast<std::size_t>(loops.first - 1 + k - loops.natural);
        for (const Xyz3& p : lines[static_cast<std::size_t>(k)]) given.grow(p);
        if (curveLine < lines.size()) {
            for (const Xyz3& q : lines[curveLine]) onSurface.grow(surface.at(q[0], q[1]));
            curves.push_back(&lines[curveLine]);
        }
    }
    Measured measured;
    measured.record = record;
    measured.part = part;
    measured.size = ownSize(given, onSurface);
    double range[2][2];
    surface.range(range[0], range[1]);
    // What the file's numbers can say: its coordinates to a share of the largest of them,
    // and its (u, v) curves to that share of their largest value, which far from zero may be
    // a large share of the surface's range (and of its size).
    double uvShare = 0;
    for (int d = 0; d < 2; ++d)
        if (range[1][d] > range[0][d])
            uvShare = std::max(uvShare, std::max(std::abs(range[0][d]), std::abs(range[1][d])) / (range[1][d] - range[0][d]));
    const double precision = kNumbersPrecision * (magnitudeOf(given, onSurface) + uvShare * measured.size);
    measured.modelling = 2 * kExporterToleranceMm / m_mmPerUnit + precision;
    measured.match = std::min(measured.modelling, std::max(kBoundaryToleranceFactor * measured.size, precision));
    m_partArea[part] += trimmedArea(surface, curves);
    // The surface's own edge, drawn on it: a witness where the two records part.
    std::vector<Xyz3> border;
    {
        const std::vector<Xyz3> corners = {{range[0][0], range[0][1], 0}, {range[1][0], range[0][1], 0},
                                           {range[1][0], range[1][1], 0}, {range[0][0], range[1][1], 0},
                                           {range[0][0], range[0][1], 0}};
        border = imageOf(surface, corners, measured.match).xyz;
    }
    for (int k = from; k < to; ++k) {
        const std::vector<Xyz3>& xyz = lines[static_cast<std::size_t>(k)];
        const std::size_t curveLine = static_cast<std::size_t>(loops.first - 1 + k - loops.natural);
        if (curveLine >= lines.size() || xyz.empty() || lines[curveLine].empty()) continue;
        const std::vector<Xyz3>& uv = lines[curveLine];
        // A loop left open is named for its gap (below): its 3-D line runs on where the
        // curve stops short and is not measured against it.
        const LoopOnSurface loop = loopOnSurface(surface, uv);
        if (loopLeftOpen(loop.gap, loop.length, m_mmPerUnit)) continue;
        LoopMeasure m = measureLoop(surface, xyz, uv, measured.match, measured.modelling, measured.size, loop.length,
                                    range, border);
        m.line = k + 1, m.curve = k + 1 - loops.natural;
        m.curveLine = static_cast<int>(curveLine) + 1;
        measured.loops.push_back(std::move(m));
    }
    m_measured.push_back(std::move(measured));
    for (int k = loops.first; k <= loops.last; ++k) {
        const std::vector<Xyz3>& curve = lines[static_cast<std::size_t>(k - 1)];
        if (curve.size() < 3) continue;
        const LoopOnSurface loop = loopOnSurface(surface, curve);
        if (loopLeftOpen(loop.gap, loop.length, m_mmPerUnit)) m_open.push_back({record, k, k - loops.threeD, loop.gap, loop.length});
    }
}

void BoundaryCheck::settle() {
    // The edges each surface lends its neighbours as witnesses: its loops where its two
    // records meet, and the edges of the surfaces without (u, v) curves.
    std::vector<EdgeOf> edges;
    for (const Measured& s : m_measured)
        for (const LoopMeasure& l : s.loops)
            if (!l.edge.empty()) edges.push_back({&l.edge, l.box, s.record});
    for (std::size_t e = 0; e < m_edges.size(); ++e) {
        Box box;
        for (const Xyz3& p : m_edges[e]) box.grow(p);
        edges.push_back({&m_edges[e], box, m_edgeRecord[e]});
    }
    // Each loop's facts: what its records part by, and what was seen where they part.
    struct Judged {
        const Measured* surface;
        const LoopMeasure* loop;
        PartedRecords facts;
        const RecordsRule* rule = nullptr;
    };
    std::vector<Judged> judged;
    for (std::size_t k = m_settled; k < m_measured.size(); ++k) {
        const Measured& s = m_measured[k];
        for (const LoopMeasure& l : s.loops) {
            PartedRecords f;
            f.modelling = s.modelling;
            f.apart = l.apart, f.area = l.area, f.length = l.length;
            f.lineJumps = l.lineJumps;
            f.curveJumps = l.curveJumps;
            f.curveOutOfRange = l.curveOutOfRange && l.parts;
            f.lineOnSurface = l.lineOnSurface;
            // At each place: the neighbours' edges witness where they run along the one
            // record and lie clear of the other; a place that no witness explains and near
            // which neither a neighbour's edge nor the surface's own runs is untold.
            for (const Place& place : l.places) {
                const double reach = distance(place.line, place.curve) + s.match;
                const double toLine = nearestEdge(edges, place.line, s.record, reach);
                const double toCurve = nearestEdge(edges, place.curve, s.record, reach);
                const bool onLine = toLine <= s.match && toCurve > toLine + s.match;
                const bool onCurve = toCurve <= s.match && toLine > toCurve + s.match;
                f.neighboursOnLine = f.neighboursOnLine || onLine;
                f.neighboursOnCurve = f.neighboursOnCurve || onCurve;
                f.edgeOnLine = f.edgeOnLine || place.edgeOnLine;
                const bool seen = std::min(toLine, toCurve) <= reach;
                if (!place.explained && !place.edgeSeen && !seen) f.untold = true;
            }
            judged.push_back({&s, &l, f});
        }
    }
    // What the agreements of each part change that no witness tells about, summed.
    std::map<int, std::pair<double, double>> agreed;  // part: the sum and the largest
    for (const Judged& j : judged)
        if (withinModelling(j.facts) && !lineToldOff(j.facts) && !curveToldOff(j.facts)) {
            auto& [sum, largest] = agreed[j.surface->part];
            sum += j.facts.area;
            largest = std::max(largest, j.facts.area);
        }
    for (Judged& j : judged) {
        j.facts.partArea = m_partArea[j.surface->part];
        if (const auto at = agreed.find(j.surface->part); at != agreed.end())
            j.facts.partAgreed = at->second.first, j.facts.partLargest = at->second.second;
        j.rule = &partedRecordsRule(j.facts);
    }
    // Each loop as its verdict says; the surface's the worst of its loops'.
    for (const Judged& j : judged) {
        const Measured& s = *j.surface;
        const LoopMeasure& l = *j.loop;
        const RecordsVerdict verdict = j.rule->verdict;
        auto worst = std::find_if(m_rules.begin(), m_rules.end(), [&](const auto& r) { return r.first == s.record; });
        if (worst == m_rules.end())
            m_rules.emplace_back(s.record, j.rule);
        else if (verdict > worst->second->verdict)
            worst->second = j.rule;
        // A line drawn coarser than its curve is named where its chords run off by more
        // than a hundredth of the surface's size, whatever the verdict on the others.
        if (l.coarse && !l.pairedAlike && l.chords > std::max(s.match, kBoundaryToleranceFactor * s.size)) {
            LineNote n;
            n.kind = LineNote::Kind::Coarse;
            n.record = s.record, n.line = l.line, n.curve = l.curve;
            n.offBy = l.chords, n.points = static_cast<int>(l.onCurve.size());
            m_notes.push_back(std::move(n));
        }
        if (meshFollowsLine(verdict)) m_followed.push_back({s.record, l.line, l.curve, l.curveLine, l.lineUv});
        if (verdict == RecordsVerdict::Agree && l.parts && !l.onCurve.empty())
            m_ontoCurves.push_back({s.record, l.line, l.onCurve});
        const bool curveNamed = verdict == RecordsVerdict::CurveOff || verdict == RecordsVerdict::AgreeAlongLine;
        if (verdict == RecordsVerdict::LineOff || curveNamed) {
            LineNote n;
            n.record = s.record, n.line = l.line, n.curve = l.curve;
            if (curveNamed) {
                n.kind = LineNote::Kind::CurveOff;
                n.offBy = l.apart, n.point = l.point;
                n.witness = j.facts.curveJumps        ? LineNote::Witness::Jumps
                            : j.facts.curveOutOfRange ? LineNote::Witness::OutOfRange
                            : j.facts.neighboursOnLine ? LineNote::Witness::Neighbours
                                                       : LineNote::Witness::OwnEdge;
            } else if (l.lineJumps) {
                n.kind = LineNote::Kind::Points;
                n.onCurve = l.onCurve;
                n.offBy = l.jumpBy, n.point = l.jumpPoint, n.points = l.jumpPoints;
            } else if (l.movedAlike) {
                n.kind = LineNote::Kind::Shifted;
                n.onCurve = l.onCurve;
                n.offBy = norm(l.shift), n.shift = l.shift;
            } else {
                n.kind = LineNote::Kind::Neighbours;
                n.onCurve = l.onCurve;
                n.offBy = l.apart, n.point = l.point;
            }
            m_notes.push_back(std::move(n));
        }
        if (lostToConfirm(verdict)) {
            Parted p;
            p.rule = j.rule;
            p.facts = j.facts;
            p.record = s.record;
            p.line = l.line, p.curve = l.curve;
            p.apart = l.apart, p.point = l.point, p.curvePoint = l.curvePoint;
            p.area = l.area;
            p.movedAlike = l.movedAlike, p.shift = l.shift;
            m_parted.push_back(p);
        }
    }
    m_settled = m_measured.size();
}

double BoundaryCheck::openGap(int record, int line) const {
    for (const OpenLoop& l : m_open)
        if (l.record == record && l.line == line) return l.gap;
    return 0;
}

const RecordsRule* BoundaryCheck::ruleOf(int record) const {
    for (const auto& [r, rule] : m_rules)
        if (r == record) return rule;
    return nullptr;
}

std::string BoundaryCheck::whyOff(const OffSurface& off) {
    switch (off.shape) {
    case OffSurface::Shape::Folded:
        return "folds back on itself: its normals turn over near (u,v) (" + figure(off.u) + ", " + figure(off.v) +
               "), and a mesh over its parameter range would lie over itself";
    case OffSurface::Shape::NoArea:
        return "covers no area: its points lie on a line";
    case OffSurface::Shape::Boundary:
        break;
    }
    return (off.pastEdge ? "reaches up to " + figure(off.offBy) + " past its edge" : "lies up to " + figure(off.offBy) + " off it") +
           " (boundary line " + std::to_string(off.line) + ", point " + std::to_string(off.point) + "), beyond " +
           figure(off.tolerance) + (off.floor ? ", the precision of the file's numbers" : ", a hundredth of the surface's size");
}

std::string BoundaryCheck::whyNoted(const LineNote& note, const std::string& surface) {
    const std::string line = "boundary line " + std::to_string(note.line) + " of " + surface;
    const std::string curve = "its (u,v) curve " + std::to_string(note.curve) + " on the surface";
    const std::string follows = ": the mesh follows the (u,v) curve";
    switch (note.kind) {
    case LineNote::Kind::Points:
        return line + (note.points == 1 ? ": point " + std::to_string(note.point) + " lies " + figure(note.offBy)
                                        : ": " + std::to_string(note.points) + " points lie up to " +
                                              figure(note.offBy) + " (point " + std::to_string(note.point) + ")") +
               " off " + curve + follows;
    case LineNote::Kind::Shifted:
        return line + " lies " + figure(note.offBy) + " off " + curve + ", all of it moved alike by (" +
               figure(note.shift[0]) + ", " + figure(note.shift[1]) + ", " + figure(note.shift[2]) + ")" + follows;
    case LineNote::Kind::Coarse:
        return line + " runs up to " + figure(note.offBy) + " off " + curve + " between its " +
               std::to_string(note.points) + " points" + follows;
    case LineNote::Kind::Neighbours:
        return line + " parts up to " + figure(note.offBy) + " from " + curve +
               ", along which the edges of the neighbouring surfaces run" + follows;
    case LineNote::Kind::CurveOff: {
        const char* witness = note.witness == LineNote::Witness::Jumps        ? "the curve jumps at single points"
                              : note.witness == LineNote::Witness::OutOfRange ? "the curve leaves the surface's parameter range"
                              : note.witness == LineNote::Witness::Neighbours
                                  ? "the edges of the neighbouring surfaces run along the line"
                                  : "the surface's own edge runs along the line";
        return "(u,v) curve " + std::to_string(note.curve) + " of " + surface + " parts up to " + figure(note.offBy) +
               " from its boundary line " + std::to_string(note.line) + ": " + witness +
               ": the mesh follows the boundary line on the surface";
    }
    case LineNote::Kind::PastEdge:
        return line + (note.points == 1 ? ": point " + std::to_string(note.point) + " reaches "
                                        : ": " + std::to_string(note.points) + " single points reach up to ") +
               figure(note.offBy) + " past the surface's edge: the mesh covers the surface's parameter range";
    }
    return line;
}

std::string BoundaryCheck::whyParted(const Parted& parted, const std::string& surface) {
    const PartedRecords& f = parted.facts;
    std::string where = parted.point > 0          ? " (point " + std::to_string(parted.point) + " of the line)"
                        : parted.curvePoint > 0 ? " (near point " + std::to_string(parted.curvePoint) + " of the curve)"
                                                : "";
    std::string text = "boundary line " + std::to_string(parted.line) + " of " + surface + " and its (u,v) curve " +
                       std::to_string(parted.curve) + " on the surface part by up to " + figure(parted.apart) + where +
                       ", an area of " + figure(parted.area) + " between them";
    std::vector<std::string> forLine, forCurve;
    if (f.lineJumps) forLine.push_back("the line jumps at single points");
    if (f.neighboursOnCurve) forLine.push_back("the edges of the neighbouring surfaces run along the curve");
    if (f.curveJumps) forCurve.push_back("the curve jumps at single points");
    if (f.curveOutOfRange) forCurve.push_back("the curve leaves the surface's parameter range");
    if (f.neighboursOnLine) forCurve.push_back("the edges of the neighbouring surfaces run along the line");
    if (f.edgeOnLine) forCurve.push_back("the surface's own edge runs along the line");
    auto list = [](const std::vector<std::string>& items) {
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
        return out;
    };
    const std::string follows = ": the mesh follows the (u,v) curve";
    const RecordsVerdict verdict = parted.rule ? parted.rule->verdict : RecordsVerdict::Unconfirmed;
    if (verdict == RecordsVerdict::CurveOrSurfaceOff)
        return text + ": " + list(forCurve) + ": the (u,v) curve or the surface under it is off" + follows +
               ", to be confirmed";
    if (!forLine.empty() && !forCurve.empty())
        return text + ": " + list(forLine) + ", but " + list(forCurve) + ": which of the two is right cannot be told" +
               follows + ", to be confirmed";
    if (parted.rule && partAgreementsAddUp(f))
        return text + ": each of the part's boundaries within the tolerance of its drawing, but together they " +
               "change " + figure(f.partAgreed) + " of its area of " + figure(f.partArea) +
               " and nothing tells which record is right" + follows + ", to be confirmed";
    std::string told;
    if (!forLine.empty() || !forCurve.empty())
        told = ", " + list(forLine.empty() ? forCurve : forLine) + " at some places, nothing at others";
    if (parted.movedAlike)
        text += ", all of the line moved alike by (" + figure(parted.shift[0]) + ", " + figure(parted.shift[1]) + ", " +
                figure(parted.shift[2]) + "), as the line or the surface moved as a whole leaves it";
    return text + told + ": nothing tells which of the two is right" + follows + ", to be confirmed";
}

std::string BoundaryCheck::whyOpen(const OpenLoop& loop, const std::string& surface) {
    return "(u,v) curve " + std::to_string(loop.curve) + " of " + surface + " open, its ends " + figure(loop.gap) +
           " apart on the surface: the loop is closed straight across the gap";
}

}  // namespace kestor
