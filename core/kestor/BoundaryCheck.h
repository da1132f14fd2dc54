// How far the boundary a LIN file gives a surface may lie off it, and the check every
// LIN reader makes of a whole file with it: the 3-D boundary lines of a surface trimmed
// by (u, v) curves must lie on the surface at the points of their curves (or, where the
// two hold different numbers of points, on the surface at all), and each curve must
// close, both within a tolerance tied to the part's size. A surface whose boundary lies
// off it is another surface than the file meant (knot and control-point records in each
// other's places, weights changed): meshed, it gives a wrong mesh with no word. A loop
// left open is joined straight across its gap, which the file did not say. A surface
// without (u, v) curves is meshed over its parameter range: its 3-D line is no loop of
// the mesh and is not judged (the curved binder's runs around its net, off the surface).
#pragma once

#include <string>
#include <vector>

#include "BSplinePatch.h"

namespace kestor {

// The tolerance: a part's size (the diagonal of the box of its surfaces' 3-D boundary
// points) times this.
inline constexpr double kBoundaryToleranceFactor = 1e-2;
double boundaryTolerance(double partSize);

// Which boundary lines (1-based, of `count`) are the loops a surface is meshed to, with
// parameter-curve flag `paramFlag`: its (u, v) curves, the later half of the lines; none
// without them (the surface is meshed over its parameter range).
struct LoopLines {
    int first = 1, last = 0;
    bool uvCurves = false;
    int threeD = 0;     // the 3-D lines before them
    int natural = 0;    // 1 when the first 3-D line is the natural boundary (no (u, v) curve)
};
LoopLines loopLinesOf(int paramFlag, int count);

// The distance between the ends of a (u, v) curve on the surface, so that a curve running
// across a closed surface's seam is closed.
double loopGap(const BSplinePatch& surface, const std::vector<Xyz3>& curve);

class BoundaryCheck {
public:
    struct OffSurface {
        int record = 0;   // the surface's SURF record, counted in the file
        double offBy = 0; // the largest distance of a 3-D boundary point from the surface
        int line = 0, point = 0;  // where it is (1-based)
        double tolerance = 0;     // it was judged against
    };
    struct OpenLoop {
        int record = 0;
        int line = 0;     // the boundary line (1-based)
        int curve = 0;    // the (u, v) curve's number among the curves
        double gap = 0;
    };

    // A surface read whole, with its boundary lines as the file gives them (3-D lines,
    // then (u, v, 0) curves); `record` is the count of its SURF record in the file. Its
    // boundary is measured now.
    void add(int record, const BSplinePatch& surface, int paramFlag, const std::vector<std::vector<Xyz3>>& lines);
    // After the last surface: the part's size from the surfaces kept, the surfaces whose
    // boundary lies off them beyond its tolerance (each refused leaves the part's size to
    // the others), and the loops of the others left open beyond it.
    void finish();

    double tolerance() const { return m_tolerance; }
    const std::vector<OffSurface>& offSurfaces() const { return m_off; }
    const std::vector<OpenLoop>& openLoops() const { return m_open; }
    // The gap of line `line` of surface `record` where it is a loop left open, else 0.
    double openGap(int record, int line) const;

    // In words: "lies up to 99 off it (boundary line 1, point 3), beyond 1.4, a hundredth
    // of the part's size", said of a surface's boundary; "(u,v) curve 1 of <surface> open,
    // its ends 60.9 apart on the surface: the loop is closed straight across the gap".
    static std::string whyOff(const OffSurface& off);
    static std::string whyOpen(const OpenLoop& loop, const std::string& surface);

private:
    struct Measured {
        int record = 0;
        double box[6] = {0, 0, 0, 0, 0, 0};
        bool hasBox = false;
        OffSurface off;
        std::vector<OpenLoop> loops;  // every loop, with its gap
        bool refused = false;
    };
    std::vector<Measured> m_surfaces;
    std::vector<OffSurface> m_off;
    std::vector<OpenLoop> m_open;
    double m_tolerance = 0;
};

}  // namespace kestor
