// The steps of the general route of the per-surface mesher: ear cutting and
// corner closing of a front loop, the rows laid along its sides, and the
// filling of regions that the rows leave open.
#pragma once

#include "MeshSurf.h"
#include "SurfaceHost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace pellum::front {

// A node of a front loop in the working plane: (u, v) with v mirrored when
// the outer loop of the group runs clockwise, so that the region always lies
// on the left of every loop.
struct FrontPt {
    int id = 0;
    float u = 0, v = 0;
    float ou = 0, ov = 0;  // the point's own (u, v) on the surface
};

class GeneralFront final : public surf::FrontSteps {
public:
    explicit GeneralFront(SurfaceHost& h) : h_(h) {}

    int cutEars(surf::FrontLists& f, int first, int& last) override;
    int closeCornerPair(surf::FrontLists& f, LoopArrays& a, int first, int& last, int edgeCheck,
                        int& result) override;
    int layRows(surf::FrontLists& f) override;
    int fillOpen(surf::FrontLists& f, const std::vector<surf::OpenLoop>& loops) override;
    int fillGaps(surf::FrontLists& f, const std::vector<surf::OpenLoop>& loops) override;
    int fillAnew(surf::FrontLists& f, const std::vector<surf::OpenLoop>& loops) override;
    CornerSteps* cornerSteps(surf::FrontLists& f) override;

    // Front loops served by the rows so far.
    int rows() const { return rows_; }
    // Times the open regions of a surface were filled after the rows gave it up.
    int fills() const { return fills_; }
    // Loops that a corner step split, or bridged a hole into, while the
    // fronts were rebuilt (each starts the rebuild again).
    int repairs() const { return repairs_; }
    // Of those, the loops that a crossed hole was bridged into (merges).
    int merges() const { return merges_; }
    // Whether a fill found the surface stretched unevenly (its working plane
    // did not hold the surface's lengths): its smoothing keeps the elements'
    // turns.
    bool keepsTurns() const { return keepTurns_; }

private:
    SurfaceHost& h_;
    int rows_ = 0, fills_ = 0, repairs_ = 0, merges_ = 0;
    bool keepTurns_ = false;
    int failFlag_ = 0;  // the row's end-step failure flag
    std::unique_ptr<CornerSteps> corners_;

    // What a fill covers: the open regions of a surface the rows gave up, the
    // gaps they left in one they meshed, or the surface's whole region anew.
    enum class Fill { Open, Gaps, Anew };
    int fill(surf::FrontLists& f, const std::vector<surf::OpenLoop>& loops, Fill what);
};

// A surface is stretched unevenly where a fill's working plane does not hold
// its lengths along the loops: a loop side (its lengths on the surface and in
// the plane) more than three times as long in one as in the other; but not
// where a side collapses to a point on the surface or a loop point is a pole
// (the surface gives no lengths there, and the route's pole steps make the
// fans about it).
bool STRETCHED_UNEVENLY(const std::vector<std::array<double, 2>>& sides, bool pole);
// A fill measures on the surface only where it fills a surface stretched
// unevenly anew, whole: open regions and the gaps the rows leave are filled
// in the plane.
bool MEASURE_ON_SURFACE(bool stretched, bool anew);
// The gaps of a surface stretched unevenly, filled in the plane, are filled too
// coarsely where a side of the fill is longer on the surface than 1.5 times
// the largest size: the surface is then filled anew, measured on it.
bool GAP_FILL_TOO_COARSE(bool stretched, double longestSide, float largest);

// Where a point (x, y) of the working plane lies on the surface.
using PlaceOf = std::function<void(float x, float y, float p[3])>;

// The surface's lengths near a point of the plane: a step (dx, dy) is
// sqrt(e dx^2 + 2 f dx dy + g dy^2) long; the plane's own by default.
struct LocalMetric {
    double e = 1, f = 0, g = 1;
    double normal[3] = {0, 0, 0};  // the surface's normal turned as the plane's (x, y); none by default
    double length(double dx, double dy) const { return std::sqrt(std::max(e * dx * dx + 2 * f * dx * dy + g * dy * dy, 0.0)); }
    // (x, y) carried into a plane whose lengths are these.
    std::array<double, 2> local(double x, double y) const
    {
        const double s = std::sqrt(e);
        return {s * x + f / s * y, std::sqrt(std::max(g - f * f / e, 0.0)) * y};
    }
    // The surface's area of a unit of the plane's.
    double areaFactor() const { return std::sqrt(std::max(e * g - f * f, 0.0)); }
};

// The surface's lengths at (x, y), from its places a step to either side
// along x and y; where they give none (a pole), the plane's.
LocalMetric LOCAL_METRIC(const PlaceOf& at, float x, float y, float step);

// The lengths a pair of triangles (a, b, c) and (b, a, d) is judged in: those
// at the middle of its four corners, the same for either diagonal (judged at
// the middle of the diagonal looked at, a flip and the flip back could both be
// rounder, and the flips ran round until their sweeps ran out).
LocalMetric PAIR_METRIC(const PlaceOf& at, float au, float av, float bu, float bv, float cu, float cv, float du,
                        float dv);

// The fill's rules in the surface's lengths (the plane's where none are given):
// The pair of triangles (a, b, c) and (b, a, d) is rounder turned across c-d:
// d lies inside the circle through a, b and c measured in the lengths m.
bool ROUNDER_ACROSS(const LocalMetric& m, float au, float av, float bu, float bv, float cu, float cv, float du,
                    float dv);
// A triangle is turned over on the surface when its corners a, b, c (in space,
// counter-clockwise in the plane) face against the surface's normal n there,
// by more than a thousandth of its longest side squared (one of no width
// faces no way).
bool TURNED_IN_SPACE(const float* a, const float* b, const float* c, const double n[3]);
// A triangle is larger than asked when its area exceeds its size squared or
// its longest inner side (not one of the loops') is longer than 1.5 sizes.
bool LARGER_THAN_ASKED(double area, double longestInner, float size);

// Covers the region inside outer (counter-clockwise in the working plane)
// and outside the holes (clockwise) with triangles: the holes are bridged
// into the outer loop at their nearest free pair of points and the polygon
// is cut ear by ear, the best-shaped ear first.  Node ids are existing nodes.
// Triangles larger than size squared get a new point at their centre
// (newPoint makes its node and returns its id, 0 when it cannot); the inner
// diagonals are flipped towards rounder triangles.  With sizeMax above 0 the
// size is graded from the loops instead: a loop point's is the mean length of
// its two sides within sizeMin to sizeMax, a triangle's the mean of its corners'.
// With place, sizes, shapes and the flips are measured in the surface's lengths
// near each triangle (one plane cannot hold the lengths of a surface stretched
// unevenly, such as a ruled surface whose rulings a border cuts at a grazing
// angle), and a triangle is split across its longest inner side.
// Returns 0 done, 1 no ear could be cut (nothing is stored then), 2 a new
// node could not be made, 3 the element table is full.
int FILL_REGION(SurfaceHost& h, int part, const std::vector<FrontPt>& outer,
                const std::vector<std::vector<FrontPt>>& holes, float size = 0,
                const std::function<int(float, float)>& newPoint = {}, float sizeMin = 0,
                float sizeMax = 0, const PlaceOf& place = {});

// The bridged polygon of FILL_REGION without storing elements: the triangles
// as node-id triples, in the working plane's counter-clockwise order.
// Returns false when the polygon could not be cut completely.
bool triangulateRegion(const std::vector<FrontPt>& outer,
                       const std::vector<std::vector<FrontPt>>& holes,
                       std::vector<std::array<int, 3>>& tris);

}  // namespace pellum::front
