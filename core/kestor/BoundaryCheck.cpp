#include "BoundaryCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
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
    Image image;
    auto between = [&](auto& self, double ua, double va, const Xyz3& a, double ub, double vb, const Xyz3& b,
                       int depth) -> void {
        const double um = 0.5 * (ua + ub), vm = 0.5 * (va + vb);
        const Xyz3 m = s.at(um, vm);
        if (depth >= 6 || image.xyz.size() >= kMaxPoints || toSegment(m, a, b) <= 0.25 * tolerance) return;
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

}  // namespace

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
                        const std::vector<std::vector<Xyz3>>& lines) {
    if (!surface.complete()) return;
    const int count = static_cast<int>(lines.size());
    const LoopLines loops = loopLinesOf(paramFlag, count);
    // The surface is refused for its line farthest off.
    std::optional<OffSurface> refused;
    auto refuse = [&](const OffSurface& off) {
        if (!refused || off.offBy > refused->offBy) refused = off;
    };
    std::vector<LineNote> notes;

    if (!loops.uvCurves) {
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
    } else {
        // The 3-D lines that have a (u, v) curve: all but the natural boundary's.
        const int from = loops.natural, to = std::min(loops.threeD, count);
        std::vector<Image> images;
        Box given, onSurface;
        for (int k = from; k < to; ++k) {
            const std::size_t curveLine = static_cast<std::size_t>(loops.first - 1 + k - loops.natural);
            for (const Xyz3& p : lines[static_cast<std::size_t>(k)]) given.grow(p);
            if (curveLine < lines.size())
                for (const Xyz3& q : lines[curveLine]) onSurface.grow(surface.at(q[0], q[1]));
        }
        const double size = ownSize(given, onSurface), tolerance = boundaryTolerance(size, magnitudeOf(given, onSurface));
        const bool floor = tolerance > kBoundaryToleranceFactor * size;
        double range[2][2];
        surface.range(range[0], range[1]);
        for (int k = from; k < to; ++k) {
            const std::vector<Xyz3>& xyz = lines[static_cast<std::size_t>(k)];
            const std::size_t curveLine = static_cast<std::size_t>(loops.first - 1 + k - loops.natural);
            if (curveLine >= lines.size() || xyz.empty() || lines[curveLine].empty()) continue;
            const std::vector<Xyz3>& uv = lines[curveLine];
            // A loop left open is named for its gap (below): its 3-D line runs on where the
            // curve stops short and is not judged against it.
            const LoopOnSurface loop = loopOnSurface(surface, uv);
            if (loopLeftOpen(loop.gap, loop.length, m_mmPerUnit)) continue;
            const Image image = imageOf(surface, uv, tolerance);
            // A point for a point where the two hold as many (a writer samples both at the
            // same places), else the nearest point of the curve.
            const bool paired = uv.size() == xyz.size();
            // The line of a closed loop is a ring, its last point its first again, also
            // where one of the two is off (the line's ends are the curve's).
            const bool closed =
                closedLine(xyz, tolerance) ||
                (xyz.size() >= 4 && distance(image.xyz.front(), image.xyz.back()) <= 1e-3 * tolerance &&
                 (paired || distance(xyz.front(), image.xyz.front()) <= tolerance ||
                  distance(xyz.back(), image.xyz.back()) <= tolerance));
            const std::size_t ring = closed ? xyz.size() - 1 : xyz.size();
            // Each point of the line matched with the curve, the line first moved back by
            // `by`: a point with its own where the two hold as many and it lies there, else
            // with the nearest point of the curve (a writer may sample the two otherwise
            // along the edge); the offsets and the whole line's move (the mean of the middle
            // half of them).
            struct Matching {
                Offsets o;
                std::vector<Xyz3> matched;
                std::vector<double> at;
                bool allPaired = true;
                Xyz3 shift{0, 0, 0};
                std::size_t off = 0;  // the points off beyond the move
            };
            auto matchWith = [&](const Xyz3& by) {
                Matching m;
                m.allPaired = paired;
                m.o.ring = ring;
                for (std::size_t i = 0; i < xyz.size(); ++i) {
                    const Xyz3 p = minus(xyz[i], by);
                    Nearest n;
                    if (paired) {
                        n.q = image.xyz[image.at[i]];
                        n.at = double(image.at[i]);
                    }
                    if (!paired || !(distance(p, n.q) <= tolerance)) {
                        const std::size_t guess =
                            paired ? image.at[i] : xyz.size() > 1 ? i * (image.xyz.size() - 1) / (xyz.size() - 1) : 0;
                        n = nearestOn(image.xyz, p, guess, tolerance);
                        m.allPaired = false;
                    }
                    m.matched.push_back(n.q);
                    m.at.push_back(n.at);
                    if (i < ring) m.o.offset.push_back(minus(xyz[i], n.q));
                }
                // A ring's first point stands for its last too: the farther off of the two.
                if (closed && ring > 0 && ring < xyz.size()) {
                    const Xyz3 closing = minus(xyz.back(), m.matched.back());
                    if (norm(minus(closing, by)) > norm(minus(m.o.offset[0], by))) m.o.offset[0] = closing;
                }
                m.shift = middleOf(m.o.offset);
                for (const Xyz3& d : m.o.offset) {
                    m.o.off.push_back(distance(d, m.shift));
                    if (!(m.o.off.back() <= tolerance)) ++m.off;
                }
                return m;
            };
            Matching best = matchWith({0, 0, 0});
            // A line moved as a whole by more than the tolerance is matched with the curve
            // where it lies once moved back: by its offsets' middle, by the offsets of its
            // points from their own where the two hold as many, and by how far the middle of
            // the one ring lies from that of the other; each move refined by the offsets it
            // leaves. A matching that leaves no point off is taken (the line moved alike), the
            // line where it lies anywhere else.
            if (best.off > 0 && ring > 0) {
                std::vector<Xyz3> starts;
                if (closed && ring >= 3) starts.push_back(minus(middleOfRing(xyz), middleOfRing(image.xyz)));
                if (paired) {
                    std::vector<Xyz3> pairs;
                    for (std::size_t i = 0; i < ring; ++i) pairs.push_back(minus(xyz[i], image.xyz[image.at[i]]));
                    starts.push_back(middleOf(pairs));
                }
                starts.push_back(best.shift);
                for (std::size_t start = 0; start < starts.size() && best.off > 0; ++start) {
                    Xyz3 by = starts[start];
                    for (int step = 0; step < 8; ++step) {
                        Matching m = matchWith(by);
                        const Xyz3 next = m.shift;
                        if (m.off == 0) best = std::move(m);
                        if (distance(next, by) <= 1e-6 * tolerance) break;
                        by = next;
                    }
                }
            }
            Offsets& o = best.o;
            const std::vector<Xyz3>& matched = best.matched;
            const std::vector<double>& at = best.at;
            const bool allPaired = best.allPaired;
            const Xyz3 shift = best.shift;
            auto shifted = [&](std::size_t i) { return minus(xyz[i], shift); };
            // A line zig-zagging about its surface, across it, is drawn to a coarser
            // precision than the surface: where its points lie off only across the surface,
            // by a few tolerances (kLiftedPointFactor) at most, each on the other side from
            // a neighbour and on no side its neighbours are on, and the line's middle through
            // them lies on the surface, it matches there. (A surface another than the line's
            // lies to one side of it over a stretch.)
            if (ring >= 3) {
                std::vector<double> lift(ring, 0.0), side(ring, 0.0);
                for (std::size_t i = 0; i < ring; ++i) {
                    const Xyz3 d = minus(o.offset[i], shift);
                    const auto q = image.uvAt(at[i]);
                    const Xyz3 n = normalAt(surface, q[0], q[1], range[0], range[1]);
                    lift[i] = dot(d, n);
                    side[i] = across(d, n);
                }
                std::vector<double> zigzag(o.off);
                for (std::size_t i = 0; i < ring; ++i) {
                    if (o.off[i] <= tolerance || (!closed && (i == 0 || i + 1 == ring))) continue;
                    const double a = lift[(i + ring - 1) % ring], b = lift[i], c = lift[(i + 1) % ring];
                    const double middle = 0.25 * a + 0.5 * b + 0.25 * c;
                    if (side[i] <= tolerance && std::abs(b) <= kLiftedPointFactor * tolerance && a * b <= 0 &&
                        c * b <= 0 && (a * b < 0 || c * b < 0) && std::abs(middle) <= tolerance)
                        zigzag[i] = std::max(side[i], std::abs(middle));
                }
                o.off = zigzag;
            }
            // Between the neighbours of a point or a run of points off, close together (a
            // tenth of the surface's size or of the loop's length apart), the curve runs along
            // their chord.
            auto along = [&](std::size_t prev, std::size_t next) {
                const double apart = distance(xyz[prev], xyz[next]);
                if (!(apart <= kNeighbourFactor * tolerance || apart <= kRunShare * loop.length)) return false;
                std::size_t a = static_cast<std::size_t>(std::floor(at[prev])), b = static_cast<std::size_t>(std::ceil(at[next]));
                std::vector<std::size_t> stretch;
                if (a <= b) {
                    for (std::size_t j = a; j <= b && j < image.xyz.size(); ++j) stretch.push_back(j);
                } else if (closed) {
                    for (std::size_t j = a; j < image.xyz.size(); ++j) stretch.push_back(j);
                    for (std::size_t j = 0; j <= b; ++j) stretch.push_back(j);
                }
                if (stretch.empty() || 2 * stretch.size() > image.xyz.size() + 4) return false;
                const Xyz3 p = shifted(prev), q = shifted(next);
                for (std::size_t j : stretch)
                    if (!(toSegment(image.xyz[j], p, q) <= tolerance)) return false;
                return true;
            };
            // A point off the surface's plane there by little, its place along the surface
            // the curve's: whether the point or the surface is off, the mesh differs from the
            // line's surface by no more than the square of that share. Or a single point off
            // along the surface by a few tolerances, its neighbours on the curve: a corner of
            // the line moved and a corner of the curve moved look alike; it is taken as the
            // line's (the mesh follows the curve), and beyond that the surface is refused.
            auto little = [&](std::size_t i) {
                const Xyz3 d = minus(o.offset[i], shift);
                if (!(norm(d) <= kLiftedPointFactor * tolerance)) return false;
                const auto q = image.uvAt(at[i]);
                if (across(d, normalAt(surface, q[0], q[1], range[0], range[1])) <= tolerance) return true;
                const std::size_t prev = (i + ring - 1) % ring, next = (i + 1) % ring;
                return norm(d) <= kMovedPointFactor * tolerance && o.off[prev] <= tolerance && o.off[next] <= tolerance;
            };
            const std::size_t worst = o.ring > 0 ? farthest(o.off, o.ring) : 0;
            if (o.ring > 0 && !(o.off[worst] <= tolerance)) {
                if (const auto single = pointsOff(o, tolerance, closed, o.ring, along, little)) {
                    LineNote n;
                    n.kind = LineNote::Kind::Points;
                    n.record = record, n.line = k + 1, n.curve = k + 1 - loops.natural;
                    n.offBy = norm(o.offset[worst]), n.point = static_cast<int>(worst) + 1;
                    n.points = static_cast<int>(single->size());
                    n.onCurve = matched;
                    notes.push_back(std::move(n));
                } else {
                    // Told by the point farthest from where it belongs.
                    std::vector<double> raw;
                    for (const Xyz3& d : o.offset) raw.push_back(norm(d));
                    const std::size_t far = farthest(raw, o.ring);
                    refuse({record, raw[far], k + 1, static_cast<int>(far) + 1, tolerance, false, floor});
                }
                continue;
            }
            if (norm(shift) > tolerance) {
                LineNote n;
                n.kind = LineNote::Kind::Shifted;
                n.record = record, n.line = k + 1, n.curve = k + 1 - loops.natural;
                n.offBy = norm(shift), n.shift = shift, n.onCurve = matched;
                notes.push_back(std::move(n));
                continue;
            }
            if (allPaired) continue;
            // Each point of the line on the curve: the curve may still run off the line
            // between them. Drawn with fewer points than the curve drawn on the surface (its
            // points and those between where the surface bends away from their chords: an
            // iso line given by its ends), the line is coarse there (its chords cut the
            // curve's bends), unless the curve turns back on itself (a point of it run off
            // and back); so it is where the curve runs off it at one place only, by a few
            // tolerances (a corner of the line moved along its edge, which a corner of the
            // curve moved looks like); anywhere else the curve lies off it.
            double worstCurve = 0;
            std::size_t worstAt = 0, places = 0;
            bool turns = false, wasOff = false;
            std::vector<Xyz3> line;
            for (std::size_t i = 0; i < xyz.size(); ++i) line.push_back(shifted(i));
            const std::size_t imageRing = closed ? image.xyz.size() - 1 : image.xyz.size();
            // How far each point of the curve lies off the line, and the part of it along the
            // surface (across it, the line's points were judged above).
            auto offLine = [&](std::size_t j, std::size_t guess, double& along) {
                const Nearest n = nearestOn(line, image.xyz[j], guess, tolerance);
                along = n.d > tolerance ? across(minus(n.q, image.xyz[j]),
                                                 normalAt(surface, image.uv[j][0], image.uv[j][1], range[0], range[1]))
                                        : n.d;
                return n.d;
            };
            double worstAlong = 0;
            for (std::size_t j = 0; j < imageRing; ++j) {
                const std::size_t guess = image.xyz.size() > 1 ? j * (line.size() - 1) / (image.xyz.size() - 1) : 0;
                double along = 0;
                const double d = offLine(j, guess, along);
                const bool isOff = !(along <= tolerance);
                if (isOff && !wasOff) ++places;
                wasOff = isOff;
                if (!(d <= tolerance) && !(d <= worstCurve)) worstCurve = d, worstAt = j;
                if (!(along <= worstAlong)) worstAlong = along;
            }
            // A place off across the ring's closing is one place.
            double firstAlong = 0;
            if (closed && places > 1 && wasOff && (offLine(0, 0, firstAlong), !(firstAlong <= tolerance))) --places;
            if (worstCurve <= tolerance) continue;
            for (std::size_t j = 0; j + 1 < uv.size() && !turns; ++j)
                turns = turnsBack(image.xyz, image.at[j], image.at[j + 1] + 1);
            const bool coarse = !turns && xyz.size() < image.xyz.size();
            // Off only across the surface (the line zig-zagging about it) the curve runs along it.
            if (!coarse && worstAlong <= tolerance) continue;
            // The point of the curve nearest the worst place, for the message.
            std::size_t curvePoint = 0;
            while (curvePoint + 1 < image.at.size() && image.at[curvePoint + 1] <= worstAt) ++curvePoint;
            if (coarse || (!turns && places == 1 && worstAlong <= kMovedPointFactor * tolerance)) {
                LineNote n;
                n.kind = LineNote::Kind::Coarse;
                n.record = record, n.line = k + 1, n.curve = k + 1 - loops.natural;
                n.offBy = worstCurve, n.points = static_cast<int>(xyz.size());
                notes.push_back(std::move(n));
            } else {
                refuse({record, worstCurve, static_cast<int>(curveLine) + 1, static_cast<int>(curvePoint) + 1, tolerance,
                        false, floor});
            }
        }
    }
    if (refused) {
        m_off.push_back(*refused);
        return;
    }
    m_notes.insert(m_notes.end(), notes.begin(), notes.end());
    for (int k = loops.first; loops.uvCurves && k <= loops.last; ++k) {
        const std::vector<Xyz3>& curve = lines[static_cast<std::size_t>(k - 1)];
        if (curve.size() < 3) continue;
        const LoopOnSurface loop = loopOnSurface(surface, curve);
        if (loopLeftOpen(loop.gap, loop.length, m_mmPerUnit)) m_open.push_back({record, k, k - loops.threeD, loop.gap, loop.length});
    }
}

double BoundaryCheck::openGap(int record, int line) const {
    for (const OpenLoop& l : m_open)
        if (l.record == record && l.line == line) return l.gap;
    return 0;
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
    case LineNote::Kind::PastEdge:
        return line + (note.points == 1 ? ": point " + std::to_string(note.point) + " reaches "
                                        : ": " + std::to_string(note.points) + " single points reach up to ") +
               figure(note.offBy) + " past the surface's edge: the mesh covers the surface's parameter range";
    }
    return line;
}

std::string BoundaryCheck::whyOpen(const OpenLoop& loop, const std::string& surface) {
    return "(u,v) curve " + std::to_string(loop.curve) + " of " + surface + " open, its ends " + figure(loop.gap) +
           " apart on the surface: the loop is closed straight across the gap";
}

}  // namespace kestor
