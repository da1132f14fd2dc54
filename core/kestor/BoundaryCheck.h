// How far the boundary a LIN file gives a surface may lie off it, and the check every
// LIN reader makes of each surface with it. The mesh of a surface trimmed by (u, v)
// curves is made from those curves on the surface; its 3-D boundary lines say the same
// boundary again. Where the two disagree, either the surface is another than the file
// meant (knot and control-point records in each other's places, weights changed: meshed,
// it gives a wrong mesh with no word) or the 3-D line alone is off (a point damaged or
// moved, the line drawn coarser than the curve, the line moved as a whole), which the
// mesh does not use. Each surface is judged against its own size:
// - the points of each 3-D line are matched with its curve on the surface (a point for a
//   point where the two hold as many, else the nearest point of the curve);
// - where they all match, or all but single points or short runs of points whose
//   neighbours match and between which the curve runs along the line (or which lie off
//   only across the surface, by a twentieth of its size at most, or a single point off
//   along it by three hundredths at most), or all by one and the same shift (found
//   however far the line was moved), or where the line is drawn coarser than the curve on
//   the surface with its points on it (or the curve runs off it at one place only, by
//   three hundredths at most), the 3-D line alone is off: the surface is meshed from its
//   curves and the line is named (a note);
// - anywhere else the surface is another than its boundary's: it is refused.
// The tolerance is a share of the surface's own size, whatever its unit, with no floor a
// small part falls under.
// A surface without (u, v) curves is meshed over its parameter range, and its 3-D line
// may run anywhere over it or around it (the binder's trim loop runs around its net): it
// is refused where the line reaches past the surface's edge, beyond single points (of a
// line drawn finely there, or one end alone of a loop given open: its other end gives that
// corner on the surface), and the surface covers less area than the line encloses; and,
// whatever its line, where the surface's own shape gives no mesh: where it folds back on
// itself (its normals turn over, so that a mesh over its range would lie over itself) or
// covers no area.
// A loop left open is closed straight across its gap: named where the gap is more than a
// share of the loop's own length (the IGES translator judges its loops by the same rule).
#pragma once

#include <string>
#include <vector>

#include "BSplinePatch.h"

namespace kestor {

// The closest the IGES translator draws a boundary to its curve, in millimetres (its
// coarsest sampling level): a loop's gap narrower than this leaves out nothing a mesh shows.
inline constexpr double kBoundaryPrecisionMm = 0.3;

// A boundary lies off its surface where it is further from it than this share of the
// surface's own size (the diagonal of the box of its boundary), in the file's unit
// whatever it is: no floor a small part falls under. Only where the boundary has no size
// (one point) is it judged against the precision of the file's numbers, this share of the
// largest of them (`magnitude`: the translator writes its points in single precision).
inline constexpr double kBoundaryToleranceFactor = 1e-2;
inline constexpr double kNumbersPrecision = 1e-6;
double boundaryTolerance(double surfaceSize, double magnitude);
// A single point of a 3-D line may lie off its curve across the surface by up to this
// many tolerances (a twentieth of the surface's size) and still be the line's own fault.
inline constexpr double kLiftedPointFactor = 5;
// A single place where a 3-D line and its curve part along the surface (a corner of the
// one moved) may lie this many tolerances apart (three hundredths of the surface's size)
// and be the line's own fault: which of the two was moved the shape cannot tell, and
// beyond it the surface is refused.
inline constexpr double kMovedPointFactor = 3;

// A loop is left open where the gap between its ends is more than this share of the
// loop's own length (closed across the gap) or wider than the precision boundaries are
// drawn to, and in any case wider than the smallest gap a writer leaves between points it
// means as one (in millimetres; the loop's length and the result in the file's unit,
// `mmPerUnit` millimetres each).
inline constexpr double kLoopGapShare = 2e-2;
inline constexpr double kLoopGapFloorMm = 1e-3;
double loopGapTolerance(double loopLength, double mmPerUnit);
inline bool loopLeftOpen(double gap, double loopLength, double mmPerUnit) {
    return gap > loopGapTolerance(loopLength, mmPerUnit);
}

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

// A (u, v) curve's loop on the surface: the distance between its ends (0 where they are
// one (u, v) point, so that a curve running across a closed surface's seam is closed) and
// its length, the gap included.
struct LoopOnSurface {
    double gap = 0, length = 0;
};
LoopOnSurface loopOnSurface(const BSplinePatch& surface, const std::vector<Xyz3>& curve);

class BoundaryCheck {
public:
    // For a file whose unit is `mmPerUnit` millimetres (25.4 for inches).
    explicit BoundaryCheck(double mmPerUnit) : m_mmPerUnit(mmPerUnit) {}

    struct OffSurface {
        // Refused for its boundary, or for its own shape (a surface without (u, v) curves).
        enum class Shape { Boundary, Folded, NoArea };
        int record = 0;            // the surface's SURF record, counted in the file
        double offBy = 0;          // the farthest a 3-D boundary point lies from where it belongs
        int line = 0, point = 0;   // where it is (1-based)
        double tolerance = 0;      // it was judged against
        bool pastEdge = false;     // a surface without (u, v) curves: its line reaches past its edge
        bool floor = false;        // the tolerance is the precision of the file's numbers (no size)
        Shape shape = Shape::Boundary;
        double u = 0, v = 0;       // Folded: near where its normals turn over
    };
    // A 3-D line off its curve, the mesh made from the curve.
    struct LineNote {
        enum class Kind { Points, Shifted, Coarse, PastEdge };
        Kind kind = Kind::Points;
        int record = 0;
        int line = 0;              // the 3-D line (1-based)
        int curve = 0;             // its (u, v) curve's number among the curves (0: none)
        double offBy = 0;          // the farthest it lies off
        int point = 0;             // there (Points, PastEdge)
        int points = 0;            // the points off (Points, PastEdge), or all the line's (Coarse)
        Xyz3 shift{0, 0, 0};       // Shifted: by how much the whole line lies off
        std::vector<Xyz3> onCurve; // the line's points where the curve gives them (uv curves only)
    };
    struct OpenLoop {
        int record = 0;
        int line = 0;     // the boundary line (1-based)
        int curve = 0;    // the (u, v) curve's number among the curves
        double gap = 0, length = 0;
    };

    // A surface read whole, with its boundary lines as the file gives them (3-D lines,
    // then (u, v, 0) curves); `record` is the count of its SURF record in the file. Its
    // boundary is judged now.
    void add(int record, const BSplinePatch& surface, int paramFlag, const std::vector<std::vector<Xyz3>>& lines);

    // The surfaces whose boundary lies off them (refused), the 3-D lines named, and the
    // loops of the others left open.
    const std::vector<OffSurface>& offSurfaces() const { return m_off; }
    const std::vector<LineNote>& lineNotes() const { return m_notes; }
    const std::vector<OpenLoop>& openLoops() const { return m_open; }
    // The gap of line `line` of surface `record` where it is a loop left open, else 0.
    double openGap(int record, int line) const;

    // In words: "lies up to 99 off it (boundary line 1, point 3), beyond 1.4, a hundredth
    // of the surface's size", said of a surface's boundary, or "folds back on itself ...",
    // "covers no area ...", said of the surface (Shape other than Boundary); what a 3-D
    // line named does;
    // "(u,v) curve 1 of <surface> open, its ends 60.9 apart on the surface: the loop is
    // closed straight across the gap".
    static std::string whyOff(const OffSurface& off);
    static std::string whyNoted(const LineNote& note, const std::string& surface);
    static std::string whyOpen(const OpenLoop& loop, const std::string& surface);

private:
    double m_mmPerUnit = 1;
    std::vector<OffSurface> m_off;
    std::vector<LineNote> m_notes;
    std::vector<OpenLoop> m_open;
};

}  // namespace kestor
