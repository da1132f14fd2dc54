/*
 * Finds how to repeat one part along a strip of sheet and what each layout costs.
 * StripLayoutSearch takes directions from the no-fit polygon and the hull, gets the pitch from the
 * distance between origin and no-fit boundary, and lets ComputeStripWidth add width and
 * utilisation. Usable candidates go into result.items, which EvaluateLayoutCosts prices, so it has
 * to run after the search. Candidate angles are in radians while they are tried; items and stored
 * records hold negated degrees.
 */
#include "StripLayout.h"

#include "PlaneRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Reciprocal of the factor in RotatePointsAbout, so an angle turned into degrees here comes back
// unchanged there; change both together.
constexpr double kLayoutRadToDeg = 57.29577951326093;

// A hull direction enters with theta only and later borrows a and b, the ends of a no-fit edge,
// from the entry before it.
struct Direction {
    double theta = 0.0;
    PolygonVertex a, b;
};

}  // namespace

void RotatePointsAbout(double* xy, int n, double degrees, PolygonVertex& centre)
{
    const double r = degrees * 0.01745329251988889;
    const double co = std::cos(r), si = std::sin(r);
    const PolygonVertex old = centre;
    // The centre turned about the origin; old minus turned is the shift that keeps the centre
    // fixed. Point (1, 0) turned by 90 about (1, 1) goes to (2, 1), while centre is handed back as
    // (-1, 1), so a second call with the same variable turns about another point.
    const PolygonVertex turned(co * old.x - si * old.y, si * old.x + co * old.y);
    for (int i = 0; i < n; ++i) {
        const double x = xy[2 * i], y = xy[2 * i + 1];
        xy[2 * i] = co * x - si * y + (old.x - turned.x);
        xy[2 * i + 1] = si * x + co * y + (old.y - turned.y);
    }
    centre = turned;
}

void ComputeStripWidth(const Polygon2D& outline, LayoutCandidate& c, double netArea, double margin)
{
    const int n = outline.GetCount();
    std::vector<double> xy(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        xy[2 * i] = outline[i].x;
        xy[2 * i + 1] = outline[i].y;
    }
    PolygonVertex centre(0, 0);
    // Turning by minus the angle lays the strip direction along x, so the extent in y is the
    // width.
    RotatePointsAbout(xy.data(), n, c.angle * -kLayoutRadToDeg, centre);
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, xy[2 * i + 1]);
        hi = std::max(hi, xy[2 * i + 1]);
    }
    // The margin counts on both edges: a 10 by 4 rectangle at angle 0 with margin 1 and pitch 10
    // has width 6 and utilisation 40 / 60. Without points only the margins remain.
    c.width = n > 0 ? hi - lo + 2.0 * margin : 2.0 * margin;
    const double product = c.width * c.pitch;
    c.utilisation = product == 0.0 ? 0.0 : netArea / product;
}

bool AppendLayoutItem(const LayoutCandidate& c, double spareValue, const PolygonVertex& reference,
                      std::vector<CutResult>& items, double /*netArea*/)
{
    CutResult item;
    item.utilisation = c.utilisation * 100.0;
    item.angle = -c.angle * kLayoutRadToDeg;
    item.spare = spareValue;
    // In an item, width is the pitch and length the strip width.
    item.width = c.pitch;
    item.length = c.width;
    item.referenceVertex.SetXY(reference.x, reference.y);
    items.push_back(item);
    return true;
}

void StoreBestCandidate(LayoutCandidate& record, const LayoutCandidate& c)
{
    // Only the angle is rounded, to two decimals: -0.123456 rad is stored as 7.07 degrees.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", c.angle * -kLayoutRadToDeg);
    record.angle = std::strtod(text, nullptr);
    record.pitch = c.pitch;
    record.width = c.width;
    record.utilisation = c.utilisation;
}

void CopyCandidate(const LayoutCandidate& from, LayoutCandidate& to) { to = from; }

int StripLayoutSearch(const Polygon2D& nfp, const Polygon2D& hull, const LayoutSettings& settings,
                      LayoutResult& result, LayoutCandidate& best)
{
    result.items.clear();
    const int n = nfp.GetCount();
    double netArea = std::fabs(result.netArea) - result.holeArea;
    if (netArea < 0.001)
        netArea = std::fabs(result.outline.SignedArea()) - result.holeArea;

    std::vector<Direction> table;
    table.reserve(4 * static_cast<std::size_t>(n) + 1);
    // The polygon is point-symmetric, so half its vertices cover every strip direction; the other
    // half would repeat them reversed.
    for (int k = 0; k < n / 2; ++k)
        table.push_back({VectorAngle(nfp[k].x, nfp[k].y), nfp[k], nfp[k + 1]});
    if (table.empty())
        return 0;
    const double first = table[0].theta;
    double top = first + kPolyPi;
    for (const Direction& d : table)
        top = std::max(top, d.theta);
    const int h = hull.GetCount();
    for (int j = 0; j < h; ++j) {
        const PolygonVertex v = hull[j == 0 ? h - 1 : j - 1].Subtract(hull[j]);
        const double theta = VectorAngle(v.x, v.y);
        if (first < theta && theta < top)
            table.push_back({theta, {}, {}});
    }
    // Stable, so at equal angles a no-fit entry stays ahead of the hull entry that borrows its
    // edge.
    std::stable_sort(table.begin(), table.end(),
                     [](const Direction& p, const Direction& q) { return p.theta < q.theta; });
    const PolygonVertex origin(0, 0);
    if (table[0].a.IsNear(origin)) {
        table[0].a = table.back().a;
        table[0].b = table.back().b;
    }
    // Going upwards lets several hull entries in a row pass the same edge along.
    for (std::size_t i = 1; i < table.size(); ++i)
        if (table[i].a.IsNear(origin)) {
            table[i].a = table[i - 1].a;
            table[i].b = table[i - 1].b;
        }

    // No boundary point lies beyond the farthest vertex, so a ray of this length reaches the
    // boundary in any direction.
    double rMax = 0.0;
    for (int k = 0; k < n / 2; ++k)
        rMax = std::max(rMax, Distance2D(origin, nfp[k]));

    LayoutCandidate feasible;
    for (const Direction& d : table) {
        LayoutCandidate c;
        c.angle = d.theta;
        const PolygonVertex& a = d.a;
        const PolygonVertex& b = d.b;
        const double o = Orient2D(origin, a, b);
        const double ct = std::cos(d.theta), st = std::sin(d.theta);
        // Origin, a and b lie on one line: the farther end sets the pitch.
        if (std::fabs(o) < 0.001) {
            c.pitch = std::max(Distance2D(origin, a), Distance2D(origin, b));
        } else if (o > 0.001 && std::fabs(d.theta - VectorAngle(a.x, a.y)) > 0.001) {
            const PolygonVertex far(rMax * ct, rMax * st);
            double pitch = 0.0;
            // The farthest crossing counts, since beyond a nearer one the ray may enter the
            // polygon again, where the copies overlap.
            for (int k = 0; k + 1 < n; ++k) {
                const PolygonVertex x = SegmentIntersection(origin, far, nfp[k], nfp[k + 1]);
                pitch = std::max(pitch, Distance2D(origin, x));
            }
            c.pitch = pitch;
        } else {
            // Closed form for where the ray at theta meets the line through a and b.
            c.pitch = o / ((a.y - b.y) * ct + (b.x - a.x) * st);
        }
        ComputeStripWidth(result.outline, c, netArea, settings.edgeMargin);
        // The limit of 1.01 leaves room for rounding on layouts that fill the strip completely.
        if (c.utilisation > 0.0001 && c.utilisation <= 1.01)
            AppendLayoutItem(c, 0.0, origin, result.items, netArea);
        if (best.utilisation < c.utilisation && c.utilisation <= 1.01)
            StoreBestCandidate(best, c);
        if (c.pitch > 0.01 && feasible.utilisation < c.utilisation)
            StoreBestCandidate(feasible, c);
    }
    // Replaces whatever best held, including a candidate stored above with too small a pitch.
    if (feasible.utilisation > 0.0 && feasible.utilisation < 1.01) {
        CopyCandidate(feasible, best);
        return 1;
    }
    return 0;
}

void EvaluateLayoutCosts(const LayoutSettings& s, LayoutResult& result)
{
    const double netArea = std::fabs(result.outline.SignedArea()) - result.holeArea;
    result.netMass = static_cast<float>(netArea * s.density * s.thickness);
    for (CutResult& item : result.items) {
        const float gross = static_cast<float>(item.width * s.density * s.thickness * static_cast<float>(item.length));
        item.grossMass = gross;
        item.netMass = result.netMass;
        const float scrap = gross - result.netMass;
        const float strength = s.unitSystem == 1 ? static_cast<float>(s.cuttingStrength * 0.5 * 0.00010193679918450561)
                                                 : 1000.0f * s.cuttingStrength * 0.5f * 0.00044642857392318547f;
        // The same value for each item; with an empty list the force keeps its old value.
        result.cuttingForce = result.cutLength * s.thickness * strength;
        // Gross 5, net 4, price 2, surcharge 1, scrap price 0.5 and fixed cost 1 give 15 - 0.5 + 1
        // = 15.5.
        item.cost = (s.materialPrice + s.materialSurcharge) * gross - scrap * s.scrapPrice + s.fixedCost;
    }
}
